#pragma once
// One question a notification badge asks about the player's state now ("can a buddy grow",
// "is mail unread"), with the change events that make the badge ask again. Conditions are plain
// objects held by reference inside a badge; the concrete kinds live beside this file.

#include <functional>
#include <string>
#include <string_view>

namespace cb::platform::engine {
class Transform;
}

namespace cb::ui {

class RedDotCondition {
public:
    virtual ~RedDotCondition() = default;

    // Is the watched thing possible now.
    virtual bool Evaluate() = 0;
    // Calls notify whenever something the condition watches changes.
    virtual void Subscribe(std::function<void()> notify) = 0;
    // Drops every subscription made by Subscribe.
    virtual void Unsubscribe() = 0;

    // Evaluate behind the condition's own unlock tag: while that tag is locked (or the tutorial
    // record is missing) the condition is false whatever Evaluate would say.
    bool EvaluateGated();

    const std::string& UnlockTag() const noexcept { return unlockTag_; }
    void SetUnlockTag(std::string tag) { unlockTag_ = std::move(tag); }

private:
    std::string unlockTag_;
};

// A screen part that a feature unlock tag opens (a lobby tab, a buddy slot): the badges at or
// below its scope inherit its tag as a gate.
class IUnlockTagOwner {
public:
    virtual ~IUnlockTagOwner() = default;
    virtual std::string_view UnlockTag() const = 0;
    // The transform below which the lock applies; null means the owner locks nothing.
    virtual platform::engine::Transform* LockScope() const = 0;
};

// Whether the player has unlocked the tag; false without a tutorial record.
bool IsTagUnlocked(std::string_view tag);

}  // namespace cb::ui
