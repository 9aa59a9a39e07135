#include "ingame/scene/StageCreatureView.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"

namespace cb::ingame {
namespace {

platform::ui::Color ToUi(const core::Color& c) { return {c.r, c.g, c.b, c.a}; }
core::Color ToCore(const platform::ui::Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// ---- transforms

Vector3 StageTransform::LocalPosition() const { return object_->GetTransform().LocalPosition(); }
void StageTransform::SetLocalPosition(const Vector3& position) { object_->GetTransform().SetLocalPosition(position); }
Vector3 StageTransform::LocalScale() const { return object_->GetTransform().LocalScale(); }
void StageTransform::SetLocalScale(const Vector3& scale) { object_->GetTransform().SetLocalScale(scale); }
Vector3 StageTransform::WorldPosition() const { return object_->GetTransform().Position(); }
Vector3 StageTransform::LossyScale() const { return object_->GetTransform().LossyScale(); }

void StageTransform::SetParent(IViewTransform* parent) {
    // Only another stage object can be a parent; any other port is no scene object.
    auto* stage = dynamic_cast<StageTransform*>(parent);
    object_->GetTransform().SetParent(stage ? &stage->object_->GetTransform() : nullptr);
}

void StageTransform::SetActive(bool active) {
    if (object_->ActiveSelf() != active) object_->SetActive(active);
}

// ---- blink and shadow

StageBlink::StageBlink(platform::ui::Image& face, platform::ui::Image& flash) : face_(&face), flash_(&flash) { Tick(0); }

void StageBlink::Blink() {
    remaining_ = BlinkSeconds;
    // The face's colour most of the way to white: bright, and the white labels stay readable.
    const platform::ui::Color face = face_->GetColor();
    const auto toWhite = [](float c) { return c + (1.0f - c) * FlashStrength; };
    flash_->SetColor({toWhite(face.r), toWhite(face.g), toWhite(face.b), flash_->GetColor().a});
    Tick(0);
}

core::Color StageBlink::BaseColor() const { return ToCore(face_->GetColor()); }
void StageBlink::SetBaseColor(const core::Color& color) { face_->SetColor(ToUi(color)); }

float StageBlink::FlashAlpha() const { return flash_->GetColor().a; }

void StageBlink::Tick(float seconds) {
    remaining_ = std::max(0.0f, remaining_ - seconds);
    // A hard flash, opaque while it lasts: a translucent fade would cost the software pass a
    // blended card for every hit.
    const bool shown = remaining_ > 0;
    platform::ui::Color color = flash_->GetColor();
    if (color.a != (shown ? 1.0f : 0.0f)) {
        color.a = shown ? 1.0f : 0.0f;
        flash_->SetColor(color);
    }
    // Hidden while it shows nothing, so a card at rest draws no flash.
    platform::engine::GameObject& object = flash_->GetGameObject();
    if (object.ActiveSelf() != shown) object.SetActive(shown);
}

core::Color StageShadow::GetColor() const { return ToCore(plate_->GetColor()); }
void StageShadow::SetColor(const core::Color& color) { plate_->SetColor(ToUi(color)); }

// ---- animation controller

void StageAniController::SetTrigger(std::string_view triggerName) {
    if (animator_->HasParameter(triggerName, platform::anim::ParameterType::Trigger)) animator_->SetTrigger(triggerName);
}

void StageAniController::Play(std::string_view name, bool isLoop, bool isDupli, int32_t layer) {
    if (name.empty()) return;
    auto at = playing_.find(layer);
    if (!isDupli && at != playing_.end() && at->second == name) {
        InvokeEnd(name);
        return;
    }
    if (!HasState(name, layer)) return;
    if (at == playing_.end()) at = playing_.emplace(layer, std::string()).first;
    at->second.assign(name);
    // A new play on the layer takes the place of the one waiting there: that one never ends.
    std::erase_if(waiting_, [layer](const auto& w) { return w.first == layer; });
    animator_->Play(name, layer, 0);
    if (!isLoop) waiting_.emplace_back(layer, std::string(name));
}

bool StageAniController::HasState(std::string_view stateName, int32_t layer) const {
    return !stateName.empty() && layer >= 0 && animator_->HasState(stateName, layer);
}

void StageAniController::SetEndFunc(std::string_view name, std::function<void()> callback) {
    auto it = endFuncs_.find(name);
    if (it == endFuncs_.end()) it = endFuncs_.emplace(std::string(name), std::vector<std::function<void()>>()).first;
    it->second.push_back(std::move(callback));
}

void StageAniController::AniSpeed(float speed) { animator_->SetSpeed(speed); }

void StageAniController::SetFlipX(bool flipX) {
    flipX_ = flipX;
    if (!face_) return;
    Vector3 scale = face_->GetTransform().LocalScale();
    const float x = flipX ? -std::abs(scale.x) : std::abs(scale.x);
    if (scale.x != x) {
        scale.x = x;
        face_->GetTransform().SetLocalScale(scale);
    }
}

void StageAniController::ApplySkins(std::string_view baseSkinName, const std::vector<std::string>& partSkinNames) {
    skins_.assign(1, std::string(baseSkinName));
    skins_.insert(skins_.end(), partSkinNames.begin(), partSkinNames.end());
}

void StageAniController::SetOverrideController(std::shared_ptr<void> overrideController, std::unique_ptr<IDisposable> handle) {
    if (overrideHandle_) overrideHandle_->Dispose();
    override_ = std::move(overrideController);
    overrideHandle_ = std::move(handle);
}

void StageAniController::CheckEnds() {
    if (waiting_.empty()) return;
    // Collected first: an end callback may play again, which changes the waiting list.
    for (size_t i = 0; i < waiting_.size();) {
        const auto& [layer, name] = waiting_[i];
        const platform::anim::AnimatorStateInfo info = animator_->GetCurrentStateInfo(layer);
        if (info.IsName(name) && info.normalizedTime < 1.0f) {
            ++i;
            continue;
        }
        std::string ended = std::move(waiting_[i].second);
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        InvokeEnd(ended);
        i = 0;  // the callbacks may have changed the list
        if (waiting_.empty()) return;
    }
}

void StageAniController::Release() {
    endFuncs_.clear();
    waiting_.clear();
    playing_.clear();
    skins_.clear();
    if (overrideHandle_) overrideHandle_->Dispose();
    overrideHandle_.reset();
    override_.reset();
    animator_->SetSpeed(1.0f);
    SetFlipX(false);
}

void StageAniController::InvokeEnd(std::string_view name) {
    auto it = endFuncs_.find(name);
    if (it == endFuncs_.end()) return;
    // A callback may register more; those wait for the next end.
    const auto callbacks = it->second;
    for (const auto& callback : callbacks)
        if (callback) callback();
}

// ---- the whole view

StageCreatureView::StageCreatureView(platform::engine::GameObject& root, platform::engine::GameObject& visual, platform::ui::Image& face,
                                     platform::ui::Image& flash, platform::ui::Image& shadow, platform::anim::Animator& animator, Vector2 size)
    : root_(root), visual_(visual), collider_(size), controller_(animator), blink_(face, flash), shadow_(shadow), animator_(&animator) {
    controller_.SetFace(&face.GetGameObject());
}

domain::CreatureView StageCreatureView::View() {
    domain::CreatureView view;
    view.Root = &root_;
    view.Visual = &visual_;
    view.Collider = &collider_;
    view.Controller = &controller_;
    view.Blink = &blink_;
    view.Shadow = &shadow_;
    view.HasShadowAnimator = false;
    return view;
}

void StageCreatureView::Tick(float seconds) {
    blink_.Tick(seconds);
    // The motions' poses on whole reference pixels: an opaque card there is a plain fill for
    // the software pass instead of rasterized triangles.
    const Vector3 at = visual_.LocalPosition();
    const Vector3 snapped{std::round(at.x), std::round(at.y), at.z};
    if (snapped.x != at.x || snapped.y != at.y) visual_.SetLocalPosition(snapped);
    controller_.CheckEnds();
}

}  // namespace cb::ingame
