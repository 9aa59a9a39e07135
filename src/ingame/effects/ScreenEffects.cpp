/*
 * Passes animated values on to what draws them. The vignette is driven by a tween that its handler
 * holds, one at a time. The dissolve and wipe drivers merely store a value when set; Apply, run
 * from LateUpdate, writes it to the material beside their graphic, so several changes within a
 * frame cost one write.
 */
#include "ingame/effects/ScreenEffects.h"

#include "core/stat/Stat.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/UiMaterial.h"
#include "platform/anim/Vignette.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

namespace {

// The graphic's material: the UiMaterial next to it.
platform::anim::UiMaterial* MaterialOf(platform::ui::Graphic* graphic) { return graphic ? graphic->GetGameObject().GetComponent<platform::anim::UiMaterial>() : nullptr; }

// Writes only a changed value, so an unchanged graphic does not dirty its material.
void WriteIfChanged(platform::anim::UiMaterial& m, const char* name, float value) {
    if (!core::Stat::Approximately(m.GetFloat(name), value)) m.SetFloat(name, value);
}

}  // namespace

VignetteHandler::~VignetteHandler() { tweener_.Kill(); }

void VignetteHandler::Initialize(platform::anim::PostProcessVolume* volume) { vignette_ = volume ? volume->GetVignette() : nullptr; }

void VignetteHandler::SetIntensity(float target, float seconds) {
    if (!vignette_) return;
    tweener_.Kill();
    tweener_ = platform::anim::DOVignette(*vignette_, target, seconds);
}

void VignetteHandler::Cleanup() {
    // Killed before the zero is written, since a tween still running would overwrite it.
    tweener_.Kill();
    if (vignette_) vignette_->SetIntensity(0);
}

void UIDissolveDriver::Apply() {
    if (!graphic_) graphic_ = GetGameObject().GetComponent<platform::ui::Graphic>();
    platform::anim::UiMaterial* m = MaterialOf(graphic_);
    if (!m || !m->HasFloat("_Threshold")) return;
    WriteIfChanged(*m, "_Threshold", threshold_);
    if (!m->HasFloat("_Aspect")) return;
    const auto* rt = dynamic_cast<const platform::ui::RectTransform*>(&GetTransform());
    if (!rt) return;
    const platform::ui::Rect r = rt->GetRect();
    // A rect without height has no aspect ratio, so the material keeps its last one. A 200 by 100
    // rect gives 2.
    if (r.height <= 0) return;
    WriteIfChanged(*m, "_Aspect", r.width / r.height);
}

void UIDissolveDriver::OnEnable() {
    graphic_ = GetGameObject().GetComponent<platform::ui::Graphic>();
    threshold_ = 0;
    Apply();
}

// Resetting here as well as in OnEnable leaves the material at threshold 0 while the object is
// disabled, not at the value where an animation stopped.
void UIDissolveDriver::OnDisable() {
    threshold_ = 0;
    Apply();
}

void UIWipeDriver::Apply() {
    if (!graphic_) graphic_ = GetGameObject().GetComponent<platform::ui::Graphic>();
    platform::anim::UiMaterial* m = MaterialOf(graphic_);
    if (!m || !m->HasFloat("_Progress")) return;
    WriteIfChanged(*m, "_Progress", progress_);
    if (m->HasFloat("_Direction")) WriteIfChanged(*m, "_Direction", direction_);
}

// The wipe rests at 1, where the dissolve rests at 0. The direction is not reset and carries over
// to the next enabling.
void UIWipeDriver::OnEnable() {
    graphic_ = GetGameObject().GetComponent<platform::ui::Graphic>();
    progress_ = 1;
    Apply();
}

void UIWipeDriver::OnDisable() {
    progress_ = 1;
    Apply();
}

void UIParticleEffect::Play() {
    // An emitter set through SetParticle wins; otherwise the first one found is kept for later
    // plays.
    if (!particle_) particle_ = GetGameObject().GetComponentInChildren<platform::anim::ParticleEmitter>(true);
    if (particle_) particle_->Play();
}

}  // namespace cb::ingame
