/*
 * Holds the events and offer instances of the triggered-offer record and converts them to and from
 * JSON. Mutations end in Changed, which flags the record and notifies subscribers, while calls
 * that alter nothing return before it. Loading appends to the lists without calling Changed, so
 * they must be empty when ReadState starts.
 */
#include "player/offer/UserAlramData.h"

#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"

namespace cb::player {

// The record is flagged before subscribers hear of the change, so a handler finds it already
// dirty.
void UserAlramData::Changed() {
    MarkDirty();
    OnChanged.Raise();
}

// Destroys the instances, so pointers and references obtained earlier from Find, Instances or
// Internal_AddInstance must not be used afterwards.
void UserAlramData::ResetState() {
    events_.clear();
    instances_.clear();
}

const AlramInstance* UserAlramData::Find(int32_t id, std::string_view payload) const {
    for (const auto& instance : instances_) {
        if (instance->Id == id && instance->Payload == payload) return instance.get();
    }
    return nullptr;
}

void UserAlramData::Internal_Record(std::string_view kind, std::string_view payload, int32_t arg) {
    events_.push_back(std::make_shared<const AlramEvent>(
        AlramEvent{std::string(kind), std::string(payload), arg, profile::RecordClock::NowText()}));
    // New events go to the back, so the front holds the oldest. With 256 stored, the next one
    // makes 257 and a single event is erased.
    if (events_.size() > MaxEvents) events_.erase(events_.begin(), events_.begin() + (events_.size() - MaxEvents));
    Changed();
}

AlramInstance& UserAlramData::Internal_AddInstance(int32_t id, std::string_view payload) {
    // The cast only undoes the const that Find adds: the instances are owned here as mutable
    // objects. A repeated call neither restarts the creation time nor notifies anyone.
    if (const AlramInstance* found = Find(id, payload)) return const_cast<AlramInstance&>(*found);
    // Each instance has its own heap allocation, so the returned reference stays valid when the
    // vector grows.
    auto& instance = *instances_.emplace_back(
        std::make_unique<AlramInstance>(AlramInstance{id, std::string(payload), profile::RecordClock::NowText(), false, false}));
    Changed();
    return instance;
}

void UserAlramData::Internal_MarkPopped(AlramInstance* instance) {
    if (instance == nullptr || instance->Popped) return;
    instance->Popped = true;
    Changed();
}

void UserAlramData::Internal_MarkPurchased(AlramInstance* instance) {
    if (instance == nullptr || instance->Purchased) return;
    instance->Purchased = true;
    Changed();
}

void UserAlramData::Internal_SetEvents(EventList keep) {
    if (keep == events_) return;  // the very same event objects in the same order
    // Applies the same limit as recording, dropping from the front, so the caller must pass the
    // events oldest first.
    if (keep.size() > MaxEvents) keep.erase(keep.begin(), keep.begin() + (keep.size() - MaxEvents));
    // The whole list is replaced: an event recorded after the keep list was planned is lost unless
    // the caller added it.
    events_ = std::move(keep);
    Changed();
}

std::string UserAlramData::ToJson() const {
    // Created as an array up front so that an empty list is still written as an array.
    profile::RecordJson::Out events = profile::RecordJson::Out::array();
    for (const auto& event : events_) {
        profile::RecordJson::Out object;
        object["Kind"] = event->Kind;
        object["Payload"] = event->Payload;
        object["Arg"] = event->Arg;
        object["At"] = event->At;
        events.push_back(std::move(object));
    }
    profile::RecordJson::Out instances = profile::RecordJson::Out::array();
    for (const auto& instance : instances_) {
        profile::RecordJson::Out object;
        object["Id"] = instance->Id;
        object["Payload"] = instance->Payload;
        object["CreatedAt"] = instance->CreatedAt;
        object["Popped"] = instance->Popped;
        object["Purchased"] = instance->Purchased;
        instances.push_back(std::move(object));
    }
    profile::RecordJson::Out state;
    state["Events"] = std::move(events);
    state["Instances"] = std::move(instances);
    return profile::RecordJson::Write(state);
}

void UserAlramData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    if (const auto* events = profile::RecordJson::ArrayMember(root, "Events")) {
        for (const auto& element : *events) {
            const auto& object = profile::RecordJson::ObjectElement(element, "Events");
            AlramEvent event;
            profile::RecordJson::Read(object, "Kind", event.Kind);
            profile::RecordJson::Read(object, "Payload", event.Payload);
            profile::RecordJson::Read(object, "Arg", event.Arg);
            profile::RecordJson::Read(object, "At", event.At);
            events_.push_back(std::make_shared<const AlramEvent>(std::move(event)));
        }
        // Stored data may exceed the limit: of 300 events the first 44 are dropped.
        if (events_.size() > MaxEvents) events_.erase(events_.begin(), events_.begin() + (events_.size() - MaxEvents));
    }
    // Instances have no limit, because each one is the proof that its product has already fired
    // for that payload.
    if (const auto* instances = profile::RecordJson::ArrayMember(root, "Instances")) {
        for (const auto& element : *instances) {
            const auto& object = profile::RecordJson::ObjectElement(element, "Instances");
            auto instance = std::make_unique<AlramInstance>();
            profile::RecordJson::Read(object, "Id", instance->Id);
            profile::RecordJson::Read(object, "Payload", instance->Payload);
            profile::RecordJson::Read(object, "CreatedAt", instance->CreatedAt);
            profile::RecordJson::Read(object, "Popped", instance->Popped);
            profile::RecordJson::Read(object, "Purchased", instance->Purchased);
            instances_.push_back(std::move(instance));
        }
    }
}

}  // namespace cb::player
