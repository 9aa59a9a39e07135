/*
 * Keeps one effect's floats as a short list of name and value pairs, searched from the front by
 * each getter and setter. The list is filled from the effect's defaults and no setter adds a name
 * to it. Changes of effect, float or colour raise the version only when the value differs, so
 * setting the same value again causes no new texture lookup.
 */
#include "platform/anim/UiMaterial.h"

namespace cb::platform::anim {

namespace {

// Each effect's named floats at their starting values.
std::vector<std::pair<std::string, float>> DefaultFloats(MaterialEffect effect) {
    switch (effect) {
        case MaterialEffect::None: break;
        case MaterialEffect::Glow: return {{"_GlowStrength", 1.0f}};
        case MaterialEffect::Dissolve: return {{"_Threshold", 0.0f}, {"_Aspect", 1.0f}};
        case MaterialEffect::Wipe: return {{"_Progress", 1.0f}, {"_Direction", 180.0f}};
        case MaterialEffect::GradientSweep: return {{"_Offset", -1.0f}, {"_Width", 0.25f}};
        case MaterialEffect::Outline: return {{"_OutlineWidth", 2.0f}};
        case MaterialEffect::Iris: return {{"_Progress", 1.0f}, {"_Center.x", 0.5f}, {"_Center.y", 0.5f}, {"_Aspect", 1.0f}, {"_Smooth", 0.1f}};
        case MaterialEffect::WaveDissolve: return {{"_Progress", 0.0f}};
    }
    return {};
}

}  // namespace

UiMaterial::UiMaterial(MaterialEffect effect) : effect_(effect), floats_(DefaultFloats(effect)) {}

void UiMaterial::SetEffect(MaterialEffect effect) {
    if (effect == effect_) return;
    effect_ = effect;
    // The whole list is replaced, so a name shared by both effects starts over too: "_Progress" at
    // 0.3 under Wipe becomes 1 under Iris. The colour is kept.
    floats_ = DefaultFloats(effect);
    ++version_;
}

bool UiMaterial::HasFloat(std::string_view name) const {
    for (const auto& [n, v] : floats_)
        if (n == name) return true;
    return false;
}

float UiMaterial::GetFloat(std::string_view name) const {
    for (const auto& [n, v] : floats_)
        if (n == name) return v;
    // A missing name reads as 0, the same as a float that is 0; HasFloat tells them apart.
    return 0.0f;
}

void UiMaterial::SetFloat(std::string_view name, float value) {
    for (auto& [n, v] : floats_)
        if (n == name) {
            if (v != value) {
                v = value;
                ++version_;
            }
            return;
        }
}

bool UiMaterial::HasVector(std::string_view name) const {
    const std::string n(name);
    return HasFloat(n + ".x") && HasFloat(n + ".y");
}

Vector2 UiMaterial::GetVector(std::string_view name) const {
    const std::string n(name);
    return {GetFloat(n + ".x"), GetFloat(n + ".y")};
}

void UiMaterial::SetVector(std::string_view name, Vector2 value) {
    // Each half counts as its own change: moving "_Center" from (0.5, 0.5) to (0.2, 0.5) raises
    // the version by 1, to (0.2, 0.2) by 2.
    const std::string n(name);
    SetFloat(n + ".x", value.x);
    SetFloat(n + ".y", value.y);
}

void UiMaterial::SetEffectColor(ui::Color c) {
    if (color_ == c) return;
    color_ = c;
    ++version_;
}

}  // namespace cb::platform::anim
