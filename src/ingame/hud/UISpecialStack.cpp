/*
 * Keeps one stack object per pair of owner and card code, and shows those of a single owner at a
 * time. Adding a card guards against repeats with a key, makes the child object and lays out the
 * row again; changing the shown owner toggles the stacks and closes the gaps. Charge fills,
 * generation and trail cards find their stack through linear searches that skip refs giving null.
 * Tweens borrowed through the holder advance in its own update.
 */
#include "ingame/hud/UISpecialStack.h"

#include "domain/card/Card.h"
#include "ingame/card/TrailCard.h"
#include "ingame/hud/SpecialStack.h"
#include "platform/anim/Tween.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

UISpecialStack::UISpecialStack() : tweens_(std::make_unique<platform::anim::TweenManager>()) {}

UISpecialStack::~UISpecialStack() = default;

// Ends closed, so Open has lasting effect only after this has run.
void UISpecialStack::Awake() {
    _canvasGroup = GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = &GetGameObject().AddComponent<platform::ui::CanvasGroup>();
    Switch(false);
}

void UISpecialStack::Bind(domain::IBattleContext* context, battle::UICardHands* table) {
    // Both pointers are stored before the stacks refresh, so a stack that asks the holder for its
    // battle gets the new one.
    context_ = context;
    table_ = table;
    for (SpecialStack* stack : Stacks()) stack->UpdateChargedVisual();
}

void UISpecialStack::Switch(bool on) {
    open_ = on;
    if (!_canvasGroup) return;
    _canvasGroup->SetAlpha(on ? 1.0f : 0.0f);
    _canvasGroup->SetInteractable(on);
    _canvasGroup->SetBlocksRaycasts(on);
}

void UISpecialStack::AddSpecialCard(domain::Card& card, std::string_view owner) {
    if (!card.IsSpecial()) {
        log::Error(std::string(NotSpecialLog));
        return;
    }
    // Owner "" with card X gives ":X", while owner B gives "B:X", so two owners can each have a
    // stack for the same card.
    std::string key = std::string(owner) + ":" + std::string(card.CodeName().view());
    if (_spawnKeys.contains(key)) return;
    _spawnKeys.insert(std::move(key));
    platform::engine::GameObject& go = GetWorld().CreateGameObject("SpecialStack", &GetGameObject());
    SpecialStack& stack = go.AddComponent<SpecialStack>();
    stack.Initialize(*this, card, std::string(owner));
    // A stack made while another owner acts, or while none does, starts hidden. ShowOwner reveals
    // it later.
    stack.SetVisible(_visibleOwner && *_visibleOwner == owner);
    _specialStacks.emplace_back(&stack);
    LayOut();
}

void UISpecialStack::ShowOwner(std::string_view owner) {
    _visibleOwner = std::string(owner);
    for (SpecialStack* stack : Stacks()) stack->SetVisible(stack->Owner() == owner);
    LayOut();
}

void UISpecialStack::HideAll() {
    _visibleOwner.reset();
    for (SpecialStack* stack : Stacks()) stack->SetVisible(false);
}

void UISpecialStack::CheckAll() {
    for (SpecialStack* stack : Stacks()) stack->CheckApply();
}

// Builds a fresh list, so callers walk a snapshot instead of the member.
std::vector<SpecialStack*> UISpecialStack::Stacks() const {
    std::vector<SpecialStack*> stacks;
    stacks.reserve(_specialStacks.size());
    for (const auto& held : _specialStacks)
        if (SpecialStack* stack = held.Get()) stacks.push_back(stack);
    return stacks;
}

platform::engine::GameObject& UISpecialStack::TrailLayer() {
    if (!trails_) {
        trails_ = &GetWorld().CreateGameObject("Trails", &GetGameObject());
        // Its local space is the trail cards': origin at its pivot.
        platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(*trails_);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
    }
    return *trails_;
}

TrailCard* UISpecialStack::LaunchTrail(const domain::Card& card, const Vector3& fromWorld) {
    SpecialStack* stack = GetSpecialStack(card);
    if (!stack) return nullptr;
    platform::engine::GameObject& layer = TrailLayer();
    // Above the stacks.
    layer.SetSiblingIndex(GetGameObject().ChildCount() - 1);
    // Both ends are turned into the layer's local space, because the trail card is its child and
    // is placed by local x and y.
    const platform::engine::Transform& space = layer.GetTransform();
    const Vector3 from = space.InverseTransformPoint(fromWorld);
    const Vector3 to = space.InverseTransformPoint(stack->GetGameObject().GetTransform().Position());
    return &TrailCard::Launch(layer, {from.x, from.y}, {to.x, to.y}, 1.0f);
}

// Compares code names, not card objects, so another copy of the card finds the stack too. The
// earliest made match wins.
SpecialStack* UISpecialStack::GetSpecialStack(const domain::Card& card) const {
    for (const auto& held : _specialStacks)
        if (SpecialStack* stack = held.Get(); stack && stack->Card() && stack->Card()->CodeName().view() == card.CodeName().view())
            return stack;
    return nullptr;
}

SpecialStack* UISpecialStack::FindByOwner(std::string_view owner) const {
    for (const auto& held : _specialStacks)
        if (SpecialStack* stack = held.Get(); stack && stack->Owner() == owner) return stack;
    return nullptr;
}

bool UISpecialStack::HasSpawnKey(std::string_view owner) const {
    // The colon ends the owner's part of the key: "Ann" must not match "Anna:X". For the hero the
    // prefix is just ":".
    const std::string prefix = std::string(owner) + ":";
    for (const std::string& key : _spawnKeys)
        if (key.starts_with(prefix)) return true;
    return false;
}

void UISpecialStack::FillCharge(std::string_view owner) {
    if (SpecialStack* stack = FindByOwner(owner)) stack->FillCharge();
}

void UISpecialStack::ShowChargeFills(std::string_view owner, int32_t fills) {
    SpecialStack* stack = FindByOwner(owner);
    // Leaving before the count is touched keeps the fills owed until a stack exists.
    if (!stack) return;
    auto shown = shownFills_.find(owner);
    if (shown == shownFills_.end()) shown = shownFills_.emplace(std::string(owner), 0).first;
    // With 1 shown and fills at 3, the stack is filled twice and the count ends at 3. Repeating
    // the call with 3, or passing less, does nothing.
    for (; shown->second < fills; ++shown->second) stack->FillCharge();
}

platform::async::Task<bool> UISpecialStack::TryGenerateFor(std::string_view owner) {
    SpecialStack* stack = FindByOwner(owner);
    if (!stack) co_return false;
    co_return co_await stack->TryGenerate();
}

void UISpecialStack::LayOut() {
    // The shown stacks in a row from the holder's right edge leftwards, in the order they were made.
    float x = -SpecialStack::CellSize * 0.5f;
    for (SpecialStack* stack : Stacks()) {
        if (!stack->GetGameObject().ActiveSelf()) continue;
        platform::ui::RectTransform::Of(stack->GetGameObject()).SetAnchoredPosition({x, 0.0f});
        x -= SpecialStack::CellSize + Gap;
    }
}

void UISpecialStack::Update() {
    const auto& time = GetWorld().Time();
    tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime);
}

}  // namespace cb::ingame
