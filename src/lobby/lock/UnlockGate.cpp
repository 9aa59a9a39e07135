/*
 * Turns the tutorial record's answer for one tag into a stored state and raises events when it
 * moves. SetTag, Bind and the record's own change event all end in Refresh, the one place that
 * writes the state and raises.
 */
#include "lobby/lock/UnlockGate.h"

#include "player/user/UserTutorialData.h"
#include "profile/records/IUserDataSource.h"
#include "profile/records/UserDataCatalog.h"

namespace cb::lobby {

namespace {

// Looked up on each call, not kept, so an evaluation reads the record that is current now. A
// record of another type gives null, like a missing one.
player::UserTutorialData* TutorialRecord() {
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    if (source == nullptr) return nullptr;
    return dynamic_cast<player::UserTutorialData*>(source->UserTutorialData());
}

}  // namespace

bool UnlockGate::HasTutorialRecord() { return TutorialRecord() != nullptr; }

bool UnlockGate::Evaluate(std::string_view tag) {
    if (tag.empty()) return true;
    const player::UserTutorialData* record = TutorialRecord();
    return record != nullptr && record->IsObjectUnlocked(tag);
}

void UnlockGate::SetTag(std::string tag) {
    // A new gate already holds the empty tag, so setting an empty one raises nothing; its first
    // evaluation then comes from Bind.
    if (tag == tag_) return;
    tag_ = std::move(tag);
    Refresh();
}

void UnlockGate::Bind() {
    Unbind();
    if (player::UserTutorialData* record = TutorialRecord()) {
        handler_ = record->OnUnlockChanged.Subscribe([this](const std::string&) { Refresh(); });
        subscribed_ = true;
    }
    Refresh();
}

void UnlockGate::Unbind() {
    if (subscribed_) handler_.Dispose();
    handler_ = {};
    subscribed_ = false;
}

void UnlockGate::Refresh() {
    const bool now = Evaluate(tag_);
    const bool before = unlocked_;
    unlocked_ = now;
    // A first evaluation that reads locked equals the initial false, and only applied_ lets its
    // Changed(false) through. A first one that reads unlocked raises Changed(true) and then
    // Unlocked.
    if (applied_ && now == before) return;
    applied_ = true;
    Changed.Raise(now);
    if (now && !before) Unlocked.Raise();
}

}  // namespace cb::lobby
