/*
 * Plays named animations on numbered tracks as bare timekeeping. A component owns the shared data
 * and an animation state built from it. Its frame update hands the frame's delta to the state,
 * which scales it, moves the tracks' times on and raises events and completions from inside that
 * walk. Track entries point into the data, so the state holds its own share of it for as long as
 * it lives.
 */
#include "platform/anim/Skeleton.h"

#include <cmath>

#include "platform/engine/World.h"

namespace cb::platform::anim {

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

bool SkeletonData::HasSkin(std::string_view name) const {
    for (const auto& s : skins)
        if (s == name) return true;
    return false;
}

const TrackEntry& SkeletonAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const SkeletonAnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
    if (!a || track < 0) throw std::invalid_argument("Animation not found: " + std::string(name));
    // Growing leaves empty slots in between: track 2 on an empty state makes three slots, with 0
    // and 1 null. Entries live on the heap, so growth does not move those already handed out.
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->track = track;
    entry->animation = a;
    entry->loop = loop;
    tracks_[static_cast<size_t>(track)] = std::move(entry);
    return *tracks_[static_cast<size_t>(track)];
}

void SkeletonAnimationState::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) tracks_[static_cast<size_t>(track)].reset();
}

void SkeletonAnimationState::ClearTracks() { tracks_.clear(); }

const TrackEntry* SkeletonAnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].get();
}

void SkeletonAnimationState::Update(float seconds) {
    // A negative time scale gives a step of 0, never a step back.
    const double dt = std::max(0.0, static_cast<double>(seconds) * timeScale_);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i].get();
        if (!e) continue;
        const double length = e->animation->duration;
        const double from = e->time;
        const double to = from + dt;
        e->time = to;
        // Walk each pass of the animation this step crosses; a listener may replace the entry.
        const double passLength = length > 0 ? length : 1e300;
        // With length 1, a looping step from 0.8 to 2.1 walks pass 0 over 0.8 to 1, pass 1 over 0
        // to 1 and pass 2 over 0 to 0.1, completing twice.
        int64_t pass = static_cast<int64_t>(std::floor(from / passLength));
        const int64_t firstPass = pass;
        while (tracks_.size() > i && tracks_[i].get() == e) {
            const double base = static_cast<double>(pass) * passLength;
            const double a = std::max(from - base, 0.0);
            const double b = std::min(to - base, passLength);
            if (!e->loop && pass > 0) break;
            for (const auto& [time, name] : e->animation->events) {
                // A pass entered in this step includes its time 0 (a fresh entry too).
                const bool fromStart = pass != firstPass || from == 0;
                // Away from a pass's start the lower bound is exclusive: an event at 0.5, raised
                // by a step that ended on 0.5, is not raised again by the next.
                const bool inside = (fromStart ? time >= a : time > a) && time <= b;
                if (inside) EventFired.Raise(*e, name);
                if (tracks_.size() <= i || tracks_[i].get() != e) return;
            }
            const bool reachesEnd = to - base >= length && from - base < length;
            if (reachesEnd && !(e->completed && !e->loop)) {
                e->completed = true;
                Complete.Raise(*e);
            }
            if (!e->loop || to - base < passLength || length <= 0) break;
            ++pass;
        }
    }
}

void SkeletonComponent::SetData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    Initialize();
}

void SkeletonComponent::Initialize() {
    // Null data is accepted: the new state then has no animations and SetAnimation throws for any
    // name. Material colours and the horizontal scale are kept.
    state_ = std::make_unique<SkeletonAnimationState>(data_);
    skin_ = Skin{"default", {}};
    ++setupPoses_;
}

void SkeletonComponent::SetMaterialColor(std::string_view name, ui::Color c) {
    for (auto& [n, v] : colors_)
        if (n == name) {
            v = c;
            return;
        }
    colors_.emplace_back(std::string(name), c);
}

ui::Color SkeletonComponent::MaterialColor(std::string_view name) const {
    for (const auto& [n, v] : colors_)
        if (n == name) return v;
    // An unset name reads the same as one set to clear.
    return ui::Color::Clear();
}

void SkeletonComponent::Update() {
    if (state_) state_->Update(GetWorld().Time().DeltaTime);
}

}  // namespace cb::platform::anim
