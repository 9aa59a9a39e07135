/*
 * Plays an animator controller on a game object: it keeps parameter values, a current state for
 * each layer and the time spent in it. Update feeds the frame time to Advance, which takes each
 * layer in turn through transition, time, events and pose. Enter is the one place where a layer
 * changes state, whether by a transition, Play or a new controller. Layers hold raw pointers to
 * states inside controller_, so they are rebuilt whenever the controller is replaced. Parameters
 * of every type are stored as floats, which lets Holds compare them all the same way.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/ClipSampler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {


// This is 32-bit FNV-1a: xor the byte in, then multiply. The unsigned types matter, as the product
// is meant to wrap and bytes above 127 must not be sign-extended. Play and the setters compare
// these hashes, so callers must get theirs from here.
int32_t Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

// Starts over: parameters return to their defaults and each layer enters its default state. The
// override is dropped first, so that Enter picks the controller's own clips. A null controller
// leaves no layers or parameters.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    override_.reset();
    controller_ = std::move(controller);
    layers_.clear();
    params_.clear();
    floats_.clear();
    if (!controller_) return;
    // Triggers start unset whatever default the controller gives, so none fires by itself on the
    // first frame.
    for (const auto& p : controller_->parameters)
        params_.push_back({p.name, StringToHash(p.name), p.type, p.type == ParameterType::Trigger ? 0.0f : p.defaultValue});
    layers_.resize(controller_->layers.size());
    for (size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayer& layer = controller_->layers[l];
        layers_[l].weight = l == 0 ? 1.0f : layer.weight;
        if (const AnimatorState* s = layer.Find(layer.defaultState)) Enter(layers_[l], *s, 0);
    }
}

void Animator::SetOverrideController(std::shared_ptr<const AnimatorOverrideController> controller) {
    if (!controller) {
        SetController(nullptr);
        return;
    }
    // SetController clears override_, so the override is set after it. By then the layers have
    // entered their states with the base clips, hence the loop that picks each clip again.
    SetController(controller->base);
    override_ = std::move(controller);
    for (auto& layer : layers_)
        if (layer.state) layer.clip = ClipFor(*layer.state);
}

// Gives one clip for each of the controller's, in the same order, with overrides put in place. An
// override without a clip leaves the original.
std::vector<std::shared_ptr<AnimationClip>> Animator::Clips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    if (!controller_) return out;
    for (const auto& c : controller_->clips) {
        std::shared_ptr<AnimationClip> use = c;
        if (override_)
            for (const auto& [name, clip] : override_->overrides)
                if (name == c->name && clip) use = clip;
        out.push_back(use);
    }
    return out;
}

// An override entry with a null clip is passed over, so the controller's own clip is used. Null
// comes back for a state that names no clip.
std::shared_ptr<AnimationClip> Animator::ClipFor(const AnimatorState& state) const {
    if (state.clip.empty() || !controller_) return nullptr;
    if (override_)
        for (const auto& [name, clip] : override_->overrides)
            if (name == state.clip && clip) return clip;
    return controller_->FindClip(state.clip);
}

// Unknown names and hashes give null, which the setters below ignore and the getters read as false
// or 0. The same goes for a parameter of another type.
Animator::ParamValue* Animator::Param(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::ParamValue* Animator::Param(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
Animator::ParamValue* Animator::Param(int32_t hash) {
    for (auto& p : params_)
        if (p.hash == hash) return &p;
    return nullptr;
}
const Animator::ParamValue* Animator::Param(int32_t hash) const {
    for (const auto& p : params_)
        if (p.hash == hash) return &p;
    return nullptr;
}

// The trigger stays set until a transition that tests it is taken or it is reset, so it may be set
// well before the state that waits for it is reached.
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Param(name); p && p->type == ParameterType::Trigger) p->value = 1;
}
void Animator::SetTrigger(int32_t hash) {
    if (auto* p = Param(hash); p && p->type == ParameterType::Trigger) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(name); p && p->type == ParameterType::Trigger) p->value = 0;
}
void Animator::ResetAllTriggers() {
    for (auto& p : params_)
        if (p.type == ParameterType::Trigger) p.value = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name); p && p->type == ParameterType::Bool) p->value = value ? 1.0f : 0.0f;
}
void Animator::SetBool(int32_t hash, bool value) {
    if (auto* p = Param(hash); p && p->type == ParameterType::Bool) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* p = Param(name);
    return p && p->type == ParameterType::Bool && p->value != 0;
}
bool Animator::GetBool(int32_t hash) const {
    const auto* p = Param(hash);
    return p && p->type == ParameterType::Bool && p->value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name); p && p->type == ParameterType::Float) p->value = value;
}
void Animator::SetFloat(int32_t hash, float value) {
    if (auto* p = Param(hash); p && p->type == ParameterType::Float) p->value = value;
}
float Animator::GetFloat(std::string_view name) const {
    const auto* p = Param(name);
    return p && p->type == ParameterType::Float ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    // A float holds whole numbers exactly only up to 16,777,216 either way, which bounds the
    // values that Equals can tell apart.
    if (auto* p = Param(name); p && p->type == ParameterType::Int) p->value = static_cast<float>(value);
}
bool Animator::HasParameter(std::string_view name, ParameterType type) const {
    const auto* p = Param(name);
    return p && p->type == type;
}

bool Animator::HasState(std::string_view state, int layer) const {
    return controller_ && layer >= 0 && layer < static_cast<int>(controller_->layers.size()) &&
           controller_->layers[static_cast<size_t>(layer)].Find(state) != nullptr;
}

// An unknown state or layer changes nothing. Playing the current state starts it again; the new
// pose shows at the next Advance.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!HasState(state, layer)) return;
    Enter(layers_[static_cast<size_t>(layer)], *controller_->layers[static_cast<size_t>(layer)].Find(state), normalizedTime);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= LayerCount()) return;
    for (const auto& s : controller_->layers[static_cast<size_t>(layer)].states)
        if (StringToHash(s.name) == stateHash) {
            Enter(layers_[static_cast<size_t>(layer)], s, normalizedTime);
            return;
        }
}

// Sets the layer to a point in the state, given as a share of the clip: 0.5 of a 2 s clip is 1 s.
// A negative share counts as 0. The fresh flag marks a start from the beginning, so that events at
// time 0 are raised as well; no pose is applied here.
void Animator::Enter(LayerState& layer, const AnimatorState& state, float normalizedTime) {
    layer.state = &state;
    layer.clip = ClipFor(state);
    const double length = layer.clip ? layer.clip->length : 0.0;
    layer.time = std::max(0.0f, normalizedTime) * length;
    layer.fresh = normalizedTime <= 0;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= LayerCount() || !layers_[static_cast<size_t>(layer)].state) return info;
    const LayerState& l = layers_[static_cast<size_t>(layer)];
    info.name = l.state->name;
    info.length = l.clip ? l.clip->length : 0.0f;
    info.loop = l.clip && l.clip->loop;
    // The value goes on counting through loops: 5 s into a looping 2 s clip gives 2.5. A state
    // without a clip or length reports 1, as if finished.
    info.normalizedTime = info.length > 0 ? static_cast<float>(l.time / info.length) : 1.0f;
    return info;
}

// Applies the pose at once and raises no events for the time skipped. A layer already past the end
// keeps its time.
void Animator::JumpToEnd(int layer) {
    if (layer < 0 || layer >= LayerCount() || !layers_[static_cast<size_t>(layer)].state) return;
    LayerState& l = layers_[static_cast<size_t>(layer)];
    const double length = l.clip ? l.clip->length : 0.0;
    if (l.time < length) l.time = length;
    l.fresh = false;
    ApplyPose(l, layer == 0);
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is left out because the base layer is always applied at full weight.
    if (layer > 0 && layer < LayerCount()) layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

std::optional<float> Animator::AnimatedFloat(std::string_view name) const {
    for (const auto& [n, v] : floats_)
        if (n == name) return v;
    return std::nullopt;
}

void Animator::Update() {
    const FrameTime& t = GetWorld().Time();
    Advance(updateMode_ == AnimatorUpdateMode::UnscaledTime ? t.UnscaledDeltaTime : t.DeltaTime);
}

// Tells whether a transition may be taken now: the exit time, if there is one, must be reached and
// every condition must be true. It only looks; triggers are cleared in TryTransition when the
// transition is taken.
bool Animator::Holds(const StateTransition& t, const LayerState& layer) const {
    if (t.hasExitTime) {
        const double length = layer.clip ? layer.clip->length : 0.0;
        // Time is not wrapped here, so in a looping 2 s clip an exit time of 0.75 is met from 1.5
        // s onward, in later loops too. A state without length counts as finished.
        const double normalized = length > 0 ? layer.time / length : 1.0;
        if (normalized < t.exitTime) return false;
    }
    for (const auto& c : t.conditions) {
        const ParamValue* p = Param(c.parameter);
        if (!p) return false;
        const float v = p->value;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v != 0; break;
            case ConditionMode::IfNot: ok = v == 0; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            case ConditionMode::Equals: ok = v == c.threshold; break;
            case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition for the layer. Those from any state go before the state's own, and
// within a list the first that holds wins, so the order in the document is a priority.
bool Animator::TryTransition(size_t layerIndex) {
    LayerState& layer = layers_[layerIndex];
    const AnimatorLayer& def = controller_->layers[layerIndex];
    auto take = [&](const StateTransition& t) {
        // Clearing the triggers it tested makes one SetTrigger good for one transition; otherwise
        // the next state could react to the same one.
        for (const auto& c : t.conditions)
            if (auto* p = Param(c.parameter); p && p->type == ParameterType::Trigger) p->value = 0;
        if (const AnimatorState* to = def.Find(t.to)) Enter(layer, *to, 0);
        return true;
    };
    for (const auto& t : def.anyState) {
        if (!Holds(t, layer)) continue;
        const bool self = layer.state && layer.state->name == t.to;
        const bool onTrigger = std::any_of(t.conditions.begin(), t.conditions.end(), [&](const TransitionCondition& c) {
            const ParamValue* p = Param(c.parameter);
            return p && p->type == ParameterType::Trigger;
        });
        // A bool or number stays true from frame to frame, so a transition into the current state
        // would restart it each time. With a trigger the restart is allowed, as taking it clears
        // the trigger.
        if (self && !onTrigger) continue;
        return take(t);
    }
    if (layer.state)
        for (const auto& t : layer.state->transitions)
            if (Holds(t, layer)) return take(t);
    return false;
}

// Raises the events passed between two layer times. The start is excluded and the end included, so
// an event on a frame boundary is raised by one frame, not by both; a fresh state includes its
// start too.
void Animator::RaiseEvents(const LayerState& layer, double from, double to) {
    const std::shared_ptr<AnimationClip> clip = layer.clip;  // a handler may change the state
    if (!clip || clip->events.empty()) return;
    const double length = clip->length;
    auto raiseRange = [&](double a, double b, bool inclusiveStart) {
        // Handlers may add events to the clip: walk by index over the events there now.
        const size_t count = clip->events.size();
        for (size_t i = 0; i < count && i < clip->events.size(); ++i) {
            // The event is copied because a handler that adds one may make the vector move its
            // elements.
            const ClipEvent event = clip->events[i];
            const bool after = inclusiveStart ? event.time >= a : event.time > a;
            if (after && event.time <= b) ClipEvents.Raise(*clip, event);
        }
    };
    // Both ends are held at the clip's length. In a 1 s clip a step from 0.9 to 1.2 covers 0.9 to
    // 1.0, and the next has a equal to b and raises nothing.
    if (!clip->loop || length <= 0) {
        const double a = std::min(from, length);
        const double b = std::min(to, length);
        if (layer.fresh || b > a) raiseRange(a, b, layer.fresh);
        return;
    }
    // The step is cut at loop borders and each piece put in clip time. With a length of 2, going
    // from 1.5 to 4.5 covers 1.5 to 2, then 0 to 2, then 0 to 0.5, the last two including their
    // time 0.
    int64_t loopFrom = static_cast<int64_t>(std::floor(from / length));
    const int64_t loopTo = static_cast<int64_t>(std::floor(to / length));
    bool inclusive = layer.fresh;
    for (int64_t k = loopFrom; k <= loopTo; ++k) {
        const double base = static_cast<double>(k) * length;
        const double a = k == loopFrom ? from - base : 0.0;
        const double b = std::min(length, to - base);
        if (k != loopFrom) inclusive = a == 0.0 && b > 0.0;  // a new loop starts at its time 0
        if (k != loopFrom && b <= 0.0) break;  // landed exactly on the loop's start: next frame
        raiseRange(a, b, inclusive);
    }
}

// Transitions are tested first, against the time reached in the last step, so a state entered here
// already advances and shows its pose in the same call.
void Animator::Advance(float seconds) {
    if (!controller_) return;
    const double dt = static_cast<double>(seconds) * speed_;
    for (size_t l = 0; l < layers_.size(); ++l) {
        TryTransition(l);
        LayerState& layer = layers_[l];
        if (!layer.state) continue;
        const double from = layer.time;
        // Time never runs backwards: a negative speed or step leaves the layer where it is.
        layer.time += std::max(0.0, dt * layer.state->speed);
        const AnimatorState* before = layer.state;
        RaiseEvents(layer, from, layer.time);
        if (layer.state != before) continue;  // a handler moved the layer; its pose comes next frame
        layer.fresh = false;
        ApplyPose(layer, l == 0);
    }
}

void Animator::ApplyPose(const LayerState& layer, bool baseLayer) {
    if (!layer.clip) return;
    // A layer of weight 0 still advances and raises its events; only its pose is left out.
    const float weight = baseLayer ? 1.0f : layer.weight;
    if (weight <= 0) return;
    const AnimationClip& clip = *layer.clip;
    double t = layer.time;
    if (clip.loop && clip.length > 0) {
        // Layer time keeps growing through loops and is wrapped only for sampling: 5 s in a 2 s
        // clip samples at 1 s. Without a loop the last pose is held.
        t = std::fmod(t, static_cast<double>(clip.length));
    } else {
        t = std::min(t, static_cast<double>(clip.length));
    }
    SampleClip(GetGameObject(), clip, static_cast<float>(t), weight, &floats_);
}

}  // namespace cb::platform::anim
