#pragma once
// A timeline and its player. A `TimelineAsset` holds tracks of timed items, each track bound
// by name to a scene object when played, and markers with a payload:
//   Transform   a clip sampled onto the bound object while an item runs (held at its end after)
//   Activation  the bound object is active exactly while an item runs
//   Animator    entering an item plays its state on the bound object's Animator
//   Particle    entering an item plays the bound object's emitters, leaving it stops them
//   Camera      the bound VirtualCamera takes the item's priority while it runs
// `PlayableDirector` plays one: Play, Pause, Stop, speed, Evaluate at the current time; markers
// fire once each, in time order, when play passes them (a long frame passes several); an
// evaluation or a jump by SetTime fires none.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/base/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::platform::anim {

enum class TrackKind { Transform = 0, Activation = 1, Animator = 2, Particle = 3, Camera = 4 };

struct TimelineItem {
    double start = 0;
    double duration = 0;
    std::shared_ptr<const AnimationClip> clip;  // Transform
    std::string state;                          // Animator
    int priority = 0;                           // Camera
    double End() const { return start + duration; }
};

struct TimelineTrack {
    TrackKind kind = TrackKind::Transform;
    std::string binding;
    std::vector<TimelineItem> items;  // in start order
};

struct TimelineMarker {
    double time = 0;
    std::string name;
    std::string payload;
};

struct TimelineAsset {
    double duration = 0;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineMarker> markers;  // kept in time order by AddMarker
    void AddMarker(TimelineMarker marker);
};

enum class DirectorWrap { None = 0, Hold = 1 };

class PlayableDirector final : public engine::Component {
public:
    void SetAsset(std::shared_ptr<const TimelineAsset> asset);
    const TimelineAsset* Asset() const { return asset_.get(); }
    void SetBinding(const std::string& track, engine::GameObject* object);

    void Play();
    void Pause() { playing_ = false; }
    // Back to time 0; the tracks' effects end (activations off, emitters stopped, priorities back).
    void Stop();
    bool IsPlaying() const { return playing_; }
    double Time() const { return time_; }
    // Moves the play head without firing markers (Evaluate shows it).
    void SetTime(double time);
    // Shows the timeline at the current time; fires no marker.
    void Evaluate();
    double Speed() const { return speed_; }
    void SetSpeed(double speed) { speed_ = speed; }
    // None: stops at the end (Stopped raised); Hold: stays on the last frame, playing ends.
    void SetWrap(DirectorWrap wrap) { wrap_ = wrap; }
    // Advances play by seconds x speed (Update does this with the frame's delta).
    void Advance(double seconds);

    Event<const TimelineMarker&> MarkerReached;
    Event<> Stopped;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Binding {
        std::string track;
        engine::Ref<engine::GameObject> object;
    };
    struct TrackRun {
        int activeItem = -1;  // the item the play head is in, or -1
        int savedPriority = 0;
        bool prioritySaved = false;
    };
    engine::GameObject* Bound(const std::string& track) const;
    void Apply(bool entering);
    void EndTrackEffects();

    std::shared_ptr<const TimelineAsset> asset_;
    std::vector<Binding> bindings_;
    std::vector<TrackRun> runs_;
    double time_ = 0;
    double speed_ = 1;
    bool playing_ = false;
    DirectorWrap wrap_ = DirectorWrap::None;
};

}  // namespace cb::platform::anim
