#pragma once
// Keyframe clips and the controllers that play them (the data; `Animator` plays it). Both are
// read from JSON documents (AnimationJson.h; the format is in README.md).
//
// A clip animates properties of its object or of children named by a path ("Body/Shadow"):
//   position, scale (3 channels), rotation (z, degrees), color (4), alpha (1): interpolated
//   linearly between keys; sprite (an address) and active (0/1): a key holds until the next.
//   float: a named float ("_Progress") of the object's UiMaterial (or kept by the animator).
// Events are named moments with a text argument. Clips are shared: an event added at run time
// reaches everyone who plays the clip.

#include <memory>
#include <string>
#include <vector>

namespace cb::platform::anim {

enum class ClipProperty { Position = 0, Scale = 1, Rotation = 2, Color = 3, Alpha = 4, Sprite = 5, Active = 6, Float = 7 };

int ChannelCount(ClipProperty property);

struct Keyframe {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    std::string text;  // Sprite keys
};

struct ClipCurve {
    std::string path;        // "" is the animated object itself
    ClipProperty property = ClipProperty::Position;
    std::string name;        // the float's name (Float curves)
    std::vector<Keyframe> keys;  // sorted by time
    // The value at `time`: linear between keys, held before the first and after the last;
    // Sprite and Active keys hold until the next. Gives the key index used for discrete ones.
    void Sample(float time, float* out) const;
    const Keyframe* KeyAt(float time) const;
};

struct ClipEvent {
    float time = 0;
    std::string function;  // the receiver's name ("AnimationCompleteHandler"; "" for plain events)
    std::string argument;  // the text handed to the receiver
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // sorted by time
    void AddEvent(ClipEvent event);
};

enum class ConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };
enum class ParameterType { Trigger = 0, Bool = 1, Float = 2, Int = 3 };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0;
};

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct StateTransition {
    std::string to;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
};

struct AnimatorState {
    std::string name;
    std::string clip;   // the clip's name in the controller ("" for an empty state)
    float speed = 1;
    std::vector<StateTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<StateTransition> anyState;  // checked before the current state's own
    const AnimatorState* Find(std::string_view state) const;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> FindClip(std::string_view clip) const;
    const AnimatorParameter* FindParameter(std::string_view parameter) const;
};

}  // namespace cb::platform::anim
