/*
 * Moves a play head along an asset and makes the bound scene objects match it. Advance sets the
 * new time, raises the markers passed, then has Apply work out which item each track is in and act
 * on the object bound to the track's name. One run record per track remembers that item and any
 * camera priority taken, which is how Apply sees a change and EndTrackEffects knows what to give
 * back. Records match tracks by index, so they are rebuilt with each asset.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/ClipSampler.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {

void TimelineAsset::AddMarker(TimelineMarker marker) {
    // The upper bound puts a marker after those of equal time, so ties fire in the order they were
    // added.
    auto at = std::upper_bound(markers.begin(), markers.end(), marker.time,
                               [](double t, const TimelineMarker& m) { return t < m.time; });
    markers.insert(at, std::move(marker));
}

void PlayableDirector::SetAsset(std::shared_ptr<const TimelineAsset> asset) {
    // Must come before the swap: it needs the old asset's tracks and the run records that match
    // them.
    EndTrackEffects();
    asset_ = std::move(asset);
    runs_.assign(asset_ ? asset_->tracks.size() : 0, TrackRun{});
    time_ = 0;
    playing_ = false;
}

void PlayableDirector::SetBinding(const std::string& track, engine::GameObject* object) {
    for (auto& b : bindings_)
        if (b.track == track) {
            b.object = object;
            return;
        }
    bindings_.push_back({track, engine::Ref<engine::GameObject>(object)});
}

engine::GameObject* PlayableDirector::Bound(const std::string& track) const {
    for (const auto& b : bindings_)
        if (b.track == track) return b.object.Get();
    return nullptr;
}

void PlayableDirector::Play() {
    if (!asset_) return;
    playing_ = true;
    Apply(true);
}

void PlayableDirector::Stop() {
    const bool was = playing_;
    playing_ = false;
    EndTrackEffects();
    time_ = 0;
    // Raised last, so a handler sees the director already rewound; one that was not playing raises
    // nothing.
    if (was) Stopped.Raise();
}

void PlayableDirector::SetTime(double time) { time_ = std::clamp(time, 0.0, asset_ ? asset_->duration : 0.0); }

void PlayableDirector::Evaluate() {
    if (asset_) Apply(false);
}

void PlayableDirector::Update() { Advance(GetWorld().Time().DeltaTime); }

void PlayableDirector::OnDestroy() { EndTrackEffects(); }

void PlayableDirector::Advance(double seconds) {
    if (!playing_ || !asset_) return;
    const double from = time_;
    // A negative speed holds the play head still, and the asset's end caps it.
    const double to = std::min(asset_->duration, time_ + std::max(0.0, seconds * speed_));
    time_ = to;
    // Markers in (from, to]; one at 0 is passed by the first frame that moves.
    const std::shared_ptr<const TimelineAsset> keep = asset_;  // a handler may swap the asset
    // The break relies on the markers' time order. A step from 1.0 to 1.5 raises markers at 1.2
    // and 1.5, not the one at 1.0.
    for (const auto& m : keep->markers) {
        if (m.time > to) break;
        if (m.time > from || (from == 0 && m.time == 0 && to > 0)) MarkerReached.Raise(m);
        if (asset_ != keep || !playing_) return;
    }
    Apply(true);
    if (time_ >= asset_->duration) {
        if (wrap_ == DirectorWrap::None) {
            Stop();
        } else {
            playing_ = false;
        }
    }
}

// `entering` matters only to particle tracks: without it emitters are stopped but not started.
void PlayableDirector::Apply(bool entering) {
    for (size_t i = 0; i < asset_->tracks.size(); ++i) {
        const TimelineTrack& track = asset_->tracks[i];
        TrackRun& run = runs_[i];
        engine::GameObject* go = Bound(track.binding);
        int now = -1;
        // An item covers its start but not its end, so where two touch only the later one counts
        // at the join; where items overlap, the last in the list wins.
        for (size_t k = 0; k < track.items.size(); ++k)
            if (time_ >= track.items[k].start && time_ < track.items[k].End()) now = static_cast<int>(k);
        const bool changed = now != run.activeItem;
        const int before = run.activeItem;
        run.activeItem = now;
        if (!go) continue;
        switch (track.kind) {
            case TrackKind::Transform: {
                // The last item begun holds its pose after its end.
                const TimelineItem* use = nullptr;
                for (const auto& item : track.items)
                    if (time_ >= item.start) use = &item;
                // An item at 2 lasting 1 is sampled at 1 when the time is 5. Before the first item
                // the object is left alone.
                if (use && use->clip)
                    SampleClip(*go, *use->clip, static_cast<float>(std::min(time_ - use->start, use->duration)), 1.0f, nullptr);
                break;
            }
            case TrackKind::Activation:
                if (go->ActiveSelf() != (now >= 0)) go->SetActive(now >= 0);
                break;
            case TrackKind::Animator:
                if (changed && now >= 0)
                    if (auto* a = go->GetComponent<Animator>()) a->Play(track.items[static_cast<size_t>(now)].state);
                break;
            case TrackKind::Particle:
                if (!changed) break;
                for (auto* e : go->GetComponentsInChildren<ParticleEmitter>(true)) {
                    // Going straight from one item to another stops the emitters for the old one,
                    // then plays them for the new.
                    if (before >= 0) e->Stop(false);
                    if (now >= 0 && entering) e->Play(false);
                }
                break;
            case TrackKind::Camera:
                if (auto* v = go->GetComponent<VirtualCamera>()) {
                    if (now >= 0) {
                        // Saved once only: from priority 10 through touching items of 20 and 30,
                        // the saved value stays 10 and does not become 20.
                        if (!run.prioritySaved) {
                            run.savedPriority = v->Priority();
                            run.prioritySaved = true;
                        }
                        v->SetPriority(track.items[static_cast<size_t>(now)].priority);
                    } else if (run.prioritySaved) {
                        v->SetPriority(run.savedPriority);
                        run.prioritySaved = false;
                    }
                }
                break;
        }
    }
}

void PlayableDirector::EndTrackEffects() {
    if (!asset_) return;
    for (size_t i = 0; i < asset_->tracks.size() && i < runs_.size(); ++i) {
        const TimelineTrack& track = asset_->tracks[i];
        TrackRun& run = runs_[i];
        engine::GameObject* go = Bound(track.binding);
        if (go) {
            if (track.kind == TrackKind::Activation) go->SetActive(false);
            if (track.kind == TrackKind::Particle && run.activeItem >= 0)
                for (auto* e : go->GetComponentsInChildren<ParticleEmitter>(true)) e->Stop(false);
            if (track.kind == TrackKind::Camera && run.prioritySaved)
                if (auto* v = go->GetComponent<VirtualCamera>()) v->SetPriority(run.savedPriority);
        }
        // Forgetting the active item makes the next Apply treat the item under the play head as
        // newly entered.
        run = TrackRun{};
    }
}

}  // namespace cb::platform::anim
