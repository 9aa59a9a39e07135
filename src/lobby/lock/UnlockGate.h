#pragma once
// Watches one tutorial unlock tag of the player's tutorial record for its owner (a tab button,
// a banner). The first evaluation always raises Changed, so an owner set up through the gate
// shows its state at once; later evaluations raise only when the state moved. While bound the
// gate re-evaluates on every unlock or relock of the record, whatever tag it names, because a
// record may also be replaced by a reload and the gate must never miss its own tag.
//
// An empty tag is always unlocked. A tag without a tutorial record (no user data source, or a
// source without the record) reads locked.

#include <string>
#include <string_view>

#include "platform/base/Event.h"

namespace cb::lobby {

class UnlockGate {
public:
    UnlockGate() = default;
    UnlockGate(const UnlockGate&) = delete;
    UnlockGate& operator=(const UnlockGate&) = delete;
    ~UnlockGate() { Unbind(); }

    // A different tag (ordinal comparison) is stored and evaluated; the same tag does nothing.
    void SetTag(std::string tag);
    const std::string& Tag() const noexcept { return tag_; }
    // Follows the record's unlock changes (one subscription however often it is called), then
    // evaluates. Without a record it only evaluates.
    void Bind();
    void Unbind();
    bool IsBound() const noexcept { return subscribed_; }

    bool IsUnlocked() const noexcept { return unlocked_; }

    cb::Event<bool> Changed;
    cb::Event<> Unlocked;

    // The state the gate would read now for the tag.
    static bool Evaluate(std::string_view tag);
    // Whether the user data source and its tutorial record are there.
    static bool HasTutorialRecord();

private:
    void Refresh();

    std::string tag_;
    // The subscription may outlive the record it joined (a reload replaced it).
    cb::Subscription handler_;
    bool subscribed_ = false;
    bool unlocked_ = false;
    bool applied_ = false;
};

}  // namespace cb::lobby
