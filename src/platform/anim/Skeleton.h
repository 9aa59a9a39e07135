#pragma once
// A stand-in for a skeletal animation runtime: the data names animations (with a duration and
// named events) and skins; an animation state plays them on numbered tracks with a time scale
// and raises completion (at the end of a one-shot, at every loop's end of a looping one) and
// events once per crossing; a skeleton wears a skin made of named skins and has a horizontal
// scale. No bones are posed: what callers see is names, times, listeners and skins.
//
// `SkeletonAnimation` (world) and `SkeletonGraphic` (UI) are the components that carry one;
// each frame they advance their state by the frame's scaled delta.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::anim {

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<std::pair<float, std::string>> events;  // time, name; in time order
};

struct SkeletonData {
    std::vector<SkeletonAnimationData> animations;
    std::vector<std::string> skins;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
    bool HasSkin(std::string_view name) const;
};

struct TrackEntry {
    int track = 0;
    const SkeletonAnimationData* animation = nullptr;
    bool loop = false;
    double time = 0;
    bool completed = false;
};

class SkeletonAnimationState {
public:
    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
    // A name the data does not have, or a negative track, throws std::invalid_argument.
    const TrackEntry& SetAnimation(int track, std::string_view name, bool loop);
    void ClearTrack(int track);
    void ClearTracks();
    // The entry on the track, or nullptr when the track is empty.
    const TrackEntry* GetCurrent(int track) const;
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    void Update(float seconds);

    Event<const TrackEntry&> Complete;
    Event<const TrackEntry&, const std::string&> EventFired;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    float timeScale_ = 1;
};

struct Skin {
    std::string name;
    std::vector<std::string> parts;  // the skins added, in order
    void AddSkin(std::string_view skin) { parts.emplace_back(skin); }
};

class SkeletonComponent : public engine::Component {
public:
    void SetData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* Data() const { return data_.get(); }
    // Rebuilds the skeleton from its data: a new animation state (old listeners gone), the
    // default skin, setup pose.
    void Initialize();
    SkeletonAnimationState* State() const { return state_.get(); }
    const Skin& GetSkin() const { return skin_; }
    void SetSkin(Skin skin) { skin_ = std::move(skin); }
    void SetSlotsToSetupPose() { ++setupPoses_; }
    int SetupPoseCount() const { return setupPoses_; }
    float ScaleX() const { return scaleX_; }
    void SetScaleX(float x) { scaleX_ = x; }
    // Named colours of the skeleton's material block ("_Black", "_Color").
    void SetMaterialColor(std::string_view name, ui::Color c);
    ui::Color MaterialColor(std::string_view name) const;

protected:
    void Update() override;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<SkeletonAnimationState> state_;
    Skin skin_;
    int setupPoses_ = 0;
    float scaleX_ = 1;
    std::vector<std::pair<std::string, ui::Color>> colors_;
};

class SkeletonAnimation final : public SkeletonComponent {};
class SkeletonGraphic final : public SkeletonComponent {};

}  // namespace cb::platform::anim
