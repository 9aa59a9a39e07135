/*
 * Switches a widget between named states by running the leave changes of the old state and then
 * the enter changes of the new one. Callers hand over the bindings first and then ask for states
 * by name, which an index map turns into positions in the binding list. While no state is current,
 * the widget is brought to its resting look by running the leave changes of every binding.
 * Animator changes made on entering are held back until the second Update after Start, while the
 * other kinds apply at once.
 */
#include "ui/framework/UIStateBinder.h"

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

// Replaces the list and the index together, since the map holds positions in the list. Entries
// without a name stay in the list but cannot be found by name; ExitAll still runs them. The
// current state is not touched.
void UIStateBinder::SetBindings(std::vector<StateBinding> bindings) {
    bindings_ = std::move(bindings);
    bindingMap_.clear();
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (!bindings_[i].stateName.empty()) bindingMap_[bindings_[i].stateName] = i;  // a later entry replaces
}

// The result points into bindings_, so it holds only until the next SetBindings.
const StateBinding* UIStateBinder::Find(const std::string& name) const {
    auto it = bindingMap_.find(name);
    return it == bindingMap_.end() ? nullptr : &bindings_[it->second];
}

bool UIStateBinder::HasState(const std::string& stateName) const {
    return !stateName.empty() && Find(stateName) != nullptr;
}

void UIStateBinder::SetState(const std::string& stateName) {
    // Asking for the current state again does nothing, so its enter events do not run twice.
    if (currentState_ && *currentState_ == stateName) return;
    if (const StateBinding* next = Find(stateName)) {
        if (currentState_) {
            if (const StateBinding* current = Find(*currentState_)) Exit(*current);
        } else {
            ExitAll();
        }
        // The name is set between Exit and Enter, so an enter event that reads CurrentState
        // already gets the new one. On a target that both touch, the entered value is written last
        // and stays.
        currentState_ = stateName;
        Enter(*next);
        return;
    }
    // An unknown name still leaves the current state, and then none is current; the next known
    // name goes through ExitAll.
    if (currentState_) {
        if (const StateBinding* current = Find(*currentState_)) Exit(*current);
        currentState_.reset();
    }
    std::string names;
    // Lists a repeated name once, at the entry the map points to: "On", "Off", "On" gives "Off,
    // On".
    for (const StateBinding& b : bindings_)
        if (!b.stateName.empty() && Find(b.stateName) == &b) names += (names.empty() ? "" : ", ") + b.stateName;
    log::Warning("[UIStateBinder] '" + stateName + "' not found on " + GetGameObject().Name() + ". Available: [" + names + "]");
}

// Has no check for the same state, so the enter changes run again even when the first state is
// already current. It takes the first entry by position, not through the map.
void UIStateBinder::ResetToInitial() {
    if (bindings_.empty()) return;
    if (currentState_)
        if (const StateBinding* current = Find(*currentState_)) Exit(*current);
    currentState_ = bindings_.front().stateName;
    Enter(bindings_.front());
}

void UIStateBinder::SetDefaultState() {
    currentState_.reset();
    ExitAll();
}

void UIStateBinder::ExitAll() {
    // Goes in list order, so where the leave changes of two bindings touch the same target, the
    // later entry wins.
    for (const StateBinding& b : bindings_) Exit(b);
}

void UIStateBinder::Update() {
    // The count is -1 until Start sets it to 0. The first Update makes it 1 and returns, the
    // second makes it 2 and goes on, and from then on animatorReady_ ends the method here.
    if (startedFrames_ < 0 || animatorReady_) return;
    if (++startedFrames_ < 2) return;  // the frame it started in, then one more
    animatorReady_ = true;
    if (!currentState_) {
        SetDefaultState();
    } else if (pendingAnimatorState_) {
        // Only the animator part is caught up here; the rest of the state was applied in Enter.
        if (const StateBinding* s = Find(*pendingAnimatorState_))
            for (const AnimatorBinding& a : s->animatorBindings) ApplyAnimator(a);
        pendingAnimatorState_.reset();
    }
}

namespace {
template <class Range, class F>
void Each(const Range& range, F&& f) {
    for (const auto& item : range) f(item);
}
// Switches on first and off second, so an object in both lists ends up inactive. Null entries are
// skipped.
void Activate(const std::vector<platform::engine::GameObject*>& on, const std::vector<platform::engine::GameObject*>& off) {
    for (platform::engine::GameObject* go : on)
        if (go) go->SetActive(true);
    for (platform::engine::GameObject* go : off)
        if (go) go->SetActive(false);
}
void Enable(const std::vector<platform::engine::Component*>& on, const std::vector<platform::engine::Component*>& off) {
    for (platform::engine::Component* c : on)
        if (c) c->SetEnabled(true);
    for (platform::engine::Component* c : off)
        if (c) c->SetEnabled(false);
}
void ApplyVisuals(const std::vector<VisualBinding>& v) {
    Each(v, [](const VisualBinding& b) { if (b.target) b.target->SetColor(b.color); });
}
void ApplySprites(const std::vector<SpriteBinding>& v) {
    Each(v, [](const SpriteBinding& b) { if (b.target) b.target->SetSprite(b.sprite); });
}
void ApplyAlphas(const std::vector<AlphaBinding>& v) {
    Each(v, [](const AlphaBinding& b) { if (b.target) b.target->SetAlpha(b.alpha); });
}
void ApplyRects(const std::vector<RectBinding>& v) {
    Each(v, [](const RectBinding& b) { if (b.target) b.target->SetSizeDelta(b.sizeDelta); });
}
void ApplyTexts(const std::vector<TextBinding>& v, const UIStateBinder::Localizer& localize) {
    Each(v, [&](const TextBinding& b) { if (b.target) b.target->SetText(localize ? localize(b.textKey) : b.textKey); });
}
const std::string& AnimatorName(const AnimatorBinding& b) {
    return b.paramName.empty() ? b.trigger : b.paramName;
}
}  // namespace

void UIStateBinder::ApplyAnimator(const AnimatorBinding& b) {
    const std::string& name = AnimatorName(b);
    if (!b.animator || name.empty()) return;
    switch (b.paramType) {
        case AnimatorParamType::Trigger: b.animator->SetTrigger(name); break;
        case AnimatorParamType::Bool: b.animator->SetBool(name, b.boolValue); break;
        case AnimatorParamType::Play:
            // The named state is started from time 0 on each layer, and one advance by zero time
            // follows for all of them together.
            for (int layer = 0; layer < b.animator->LayerCount(); ++layer) b.animator->Play(name, layer, 0);
            b.animator->Advance(0);
            break;
    }
}

// Undoes without knowing the earlier value: a Bool entered with true is written false, a Trigger
// is reset, and Play has no undo.
void UIStateBinder::RevertAnimator(const AnimatorBinding& b) {
    const std::string& name = AnimatorName(b);
    if (!b.animator || name.empty()) return;
    if (b.paramType == AnimatorParamType::Bool) b.animator->SetBool(name, !b.boolValue);
    else if (b.paramType == AnimatorParamType::Trigger) b.animator->ResetTrigger(name);
}

void UIStateBinder::Enter(const StateBinding& s) {
    const BindingFeatures f = s.features;
    if (Has(f, BindingFeatures::Objects)) Activate(s.activateObjects, s.deactivateObjects);
    if (Has(f, BindingFeatures::Visual)) {
        // A filled list takes the place of the single targetImage; the two are not combined.
        if (!s.visualBindings.empty()) ApplyVisuals(s.visualBindings);
        else if (s.targetImage) s.targetImage->SetColor(s.imageColor);
    }
    if (Has(f, BindingFeatures::Text)) ApplyTexts(s.textBindings, localize_);
    if (Has(f, BindingFeatures::Sprite)) ApplySprites(s.spriteBindings);
    if (Has(f, BindingFeatures::Alpha)) ApplyAlphas(s.alphaBindings);
    if (Has(f, BindingFeatures::Rect)) ApplyRects(s.rectBindings);
    if (Has(f, BindingFeatures::Animator)) {
        if (animatorReady_) Each(s.animatorBindings, ApplyAnimator);
        else pendingAnimatorState_ = s.stateName;
    }
    // Handlers run after the looks are set but before components are switched, so they see the new
    // texts and colours and the old component states.
    if (Has(f, BindingFeatures::Event)) {
        if (!s.onEnterEvents.empty()) Each(s.onEnterEvents, [](const std::function<void()>& e) { if (e) e(); });
        else if (s.onEnter) s.onEnter();
    }
    if (Has(f, BindingFeatures::Components)) Enable(s.enableComponents, s.disableComponents);
}

void UIStateBinder::Exit(const StateBinding& s) {
    const BindingFeatures f = s.features;
    if (Has(f, BindingFeatures::Objects)) Activate(s.exitActivateObjects, s.exitDeactivateObjects);
    if (Has(f, BindingFeatures::Visual)) ApplyVisuals(s.exitVisualBindings);
    if (Has(f, BindingFeatures::Text)) ApplyTexts(s.exitTextBindings, localize_);
    if (Has(f, BindingFeatures::Sprite)) ApplySprites(s.exitSpriteBindings);
    if (Has(f, BindingFeatures::Alpha)) ApplyAlphas(s.exitAlphaBindings);
    if (Has(f, BindingFeatures::Rect)) ApplyRects(s.exitRectBindings);
    if (Has(f, BindingFeatures::Animator)) {
        // A state's own exit animator bindings replace the automatic undo, they do not add to it.
        if (!s.exitAnimatorBindings.empty()) Each(s.exitAnimatorBindings, ApplyAnimator);
        else Each(s.animatorBindings, RevertAnimator);
    }
    if (Has(f, BindingFeatures::Event)) Each(s.onExitEvents, [](const std::function<void()>& e) { if (e) e(); });
    if (Has(f, BindingFeatures::Components)) Enable(s.exitEnableComponents, s.exitDisableComponents);
}

}  // namespace cb::ui
