#pragma once
// Plays an AnimatorController on its object: per layer one current state whose clip is sampled
// onto the object and its children each frame; transitions on triggers, bools, floats, ints and
// exit times; clip events raised once per crossing (also when one frame crosses several, and
// once per loop of a looping clip). Without a controller it does nothing and touches nothing.
//
// Transitions are instant. They are checked at the start of a layer's frame (so a trigger set
// now takes effect in the next update), one per layer and frame; an any-state transition to the
// current state is taken only on a trigger.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/base/Event.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {

// Clips that replace the base controller's clips of the same name.
struct AnimatorOverrideController {
    std::shared_ptr<const AnimatorController> base;
    std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> overrides;
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // past 1 for a one-shot state that has ended; loops count on
    float length = 0;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator final : public engine::Component {
public:
    // FNV-1a of the name: the parameter and state hash (stable across runs and builds).
    static int32_t StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    void SetOverrideController(std::shared_ptr<const AnimatorOverrideController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }
    // The clips in use (overrides applied).
    std::vector<std::shared_ptr<AnimationClip>> Clips() const;

    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t hash);
    void ResetTrigger(std::string_view name);
    void ResetAllTriggers();
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t hash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t hash, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    // Names of the controller's parameters of this type.
    bool HasParameter(std::string_view name, ParameterType type) const;

    bool HasState(std::string_view state, int layer = 0) const;
    // Jumps to the state at once (normalized time into its clip).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void Play(int32_t stateHash, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    // Puts the current state at its end (normalized time 1) and shows its last pose; the
    // events on the way are skipped.
    void JumpToEnd(int layer = 0);
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    void SetLayerWeight(int layer, float weight);

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    // Advances by that many seconds at once (the speed applies).
    void Advance(float seconds);

    // A named float a clip animated on an object without a UiMaterial.
    std::optional<float> AnimatedFloat(std::string_view name) const;

    // Every clip event reached, with the clip it belongs to.
    Event<const AnimationClip&, const ClipEvent&> ClipEvents;

protected:
    void Update() override;

private:
    struct LayerState {
        const AnimatorState* state = nullptr;
        std::shared_ptr<AnimationClip> clip;
        double time = 0;
        bool fresh = true;  // events at time 0 not yet raised
        float weight = 1;
    };
    struct ParamValue {
        std::string name;
        int32_t hash = 0;
        ParameterType type = ParameterType::Trigger;
        float value = 0;
    };

    ParamValue* Param(std::string_view name);
    const ParamValue* Param(std::string_view name) const;
    ParamValue* Param(int32_t hash);
    const ParamValue* Param(int32_t hash) const;
    std::shared_ptr<AnimationClip> ClipFor(const AnimatorState& state) const;
    void Enter(LayerState& layer, const AnimatorState& state, float normalizedTime);
    bool TryTransition(size_t layerIndex);
    bool Holds(const StateTransition& t, const LayerState& layer) const;
    void RaiseEvents(const LayerState& layer, double from, double to);
    void ApplyPose(const LayerState& layer, bool baseLayer);

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const AnimatorOverrideController> override_;
    std::vector<LayerState> layers_;
    std::vector<ParamValue> params_;
    std::vector<std::pair<std::string, float>> floats_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
};

}  // namespace cb::platform::anim
