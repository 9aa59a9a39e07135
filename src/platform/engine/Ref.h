#pragma once
// A weak handle to a scene object or component. It never keeps its target alive: once the
// engine has destroyed the target (at the end of the frame in which Destroy was called, or when
// its scene unloads), Get() gives nullptr and IsDestroyed() is true.

#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace cb::platform::engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Object*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Whether a target was ever set (it may have been destroyed since).
    bool IsSet() const { return ptr_ != nullptr; }
    // Set once, and the target is gone.
    bool IsDestroyed() const { return ptr_ != nullptr && token_.expired(); }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Identity of the target it was set to (also after destruction).
    bool Is(const T* other) const { return ptr_ == other && ptr_ != nullptr && !token_.expired(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    LifeTokenWatch token_;
};

}  // namespace cb::platform::engine
