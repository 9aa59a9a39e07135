#pragma once
// The disposable results of the asset facade. A handle gives its reference back exactly once:
// on the first Dispose, or when it is destroyed undisposed. The owner disposes it; nothing else
// does unless it was bound to a scene object (BindTo) or tracked by a scene scope.
//
//   AssetHandle<T>     one load of an asset of kind T (T: TextAsset, SpriteAtlas, ...)
//   InstanceHandle<T>  one instance made from a template (T: GameObject or a component kind);
//                      disposing it destroys (or pools) the instance

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/assets/AssetSystem.h"
#include "platform/base/IDisposable.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::platform::assets {

// Value() of a handle that was disposed.
class ObjectDisposedError : public std::logic_error {
public:
    ObjectDisposedError(const std::string& objectName, const std::string& message)
        : std::logic_error(objectName + ": " + message), objectName_(objectName) {}
    const std::string& ObjectName() const { return objectName_; }

private:
    std::string objectName_;
};

inline constexpr const char* ReleasedMessage = "핸들이 이미 해제되었습니다.";

class SafeHandle : public IDisposable {
public:
    static constexpr const char* Tag = "SafeHandle";
    ~SafeHandle() override = default;
    SafeHandle(const SafeHandle&) = delete;
    SafeHandle& operator=(const SafeHandle&) = delete;

    void Dispose() final {
        if (released_) return;
        released_ = true;
        ReleaseCore();
    }
    bool IsReleased() const { return released_; }
    virtual bool IsValid() const = 0;
    virtual bool IsReady() const = 0;
    virtual float Progress() const = 0;
    virtual HandleStatus Status() const = 0;

protected:
    SafeHandle() = default;
    virtual void ReleaseCore() = 0;
    // Derived destructors call this: an undisposed handle gives its reference back.
    void DisposeOnDestroy() { Dispose(); }

private:
    bool released_ = false;
};

// Shared by every AssetHandle<T>: the operation and the log line of its release.
class AssetHandleBase : public SafeHandle {
public:
    explicit AssetHandleBase(std::shared_ptr<LoadOperation> op, std::string typeName)
        : op_(std::move(op)), typeName_(std::move(typeName)) {}
    ~AssetHandleBase() override { DisposeOnDestroy(); }

    bool IsValid() const override { return !IsReleased() && op_ && op_->IsValid(); }
    bool IsReady() const override { return IsValid() && op_->Status() == HandleStatus::Succeeded; }
    float Progress() const override { return op_ && op_->IsValid() ? op_->Progress() : 0.0f; }
    HandleStatus Status() const override { return IsReleased() || !op_ || !op_->IsValid() ? HandleStatus::None : op_->Status(); }
    const std::string& Key() const;
    const std::string& ErrorText() const;

protected:
    // The asset, after the checks of Value(): a handle that is not valid or not loaded is a
    // caller's fault (std::logic_error).
    const std::shared_ptr<const Asset>& CheckedAsset() const;
    void ReleaseCore() override;

private:
    std::shared_ptr<LoadOperation> op_;
    std::string typeName_;
};

template <class T>
class AssetHandle final : public AssetHandleBase {
public:
    AssetHandle(std::shared_ptr<LoadOperation> op, std::string typeName) : AssetHandleBase(std::move(op), std::move(typeName)) {}
    // The loaded asset; none when it loaded as another kind.
    std::shared_ptr<const T> Value() const { return std::dynamic_pointer_cast<const T>(CheckedAsset()); }
};

class InstanceHandleBase : public SafeHandle {
public:
    using Release = std::function<void()>;
    ~InstanceHandleBase() override { DisposeOnDestroy(); }
    float Progress() const override { return IsReleased() ? 0.0f : 1.0f; }
    HandleStatus Status() const override { return IsReleased() ? HandleStatus::None : HandleStatus::Succeeded; }
    bool IsReady() const override { return IsValid(); }

protected:
    explicit InstanceHandleBase(Release release) : release_(std::move(release)) {}
    void ReleaseCore() override {
        if (release_) {
            Release r = std::move(release_);
            release_ = nullptr;
            r();
        }
    }
    void CheckNotReleased() const {
        if (IsReleased()) throw ObjectDisposedError("InstanceHandle", ReleasedMessage);
    }

private:
    Release release_;
};

template <class T>
class InstanceHandle final : public InstanceHandleBase {
public:
    InstanceHandle(T* value, Release release) : InstanceHandleBase(std::move(release)), value_(value) {}
    bool IsValid() const override { return !IsReleased() && value_ != nullptr; }
    T* Value() const {
        CheckNotReleased();
        return value_;
    }

private:
    T* value_;
};

}  // namespace cb::platform::assets
