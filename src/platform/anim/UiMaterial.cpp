#include "platform/anim/UiMaterial.h"

namespace cb::anim {

UiMaterial::UiMaterial(MaterialEffect effect) : effect_(effect) {
    switch (effect) {
        case MaterialEffect::None: break;
        case MaterialEffect::Glow: floats_ = {{"_GlowStrength", 1.0f}}; break;
        case MaterialEffect::Dissolve: floats_ = {{"_Threshold", 0.0f}, {"_Aspect", 1.0f}}; break;
        case MaterialEffect::Wipe: floats_ = {{"_Progress", 1.0f}, {"_Direction", 180.0f}}; break;
        case MaterialEffect::GradientSweep: floats_ = {{"_Offset", -1.0f}, {"_Width", 0.25f}}; break;
        case MaterialEffect::Outline: floats_ = {{"_OutlineWidth", 2.0f}}; break;
    }
}

bool UiMaterial::HasFloat(std::string_view name) const {
    for (const auto& [n, v] : floats_)
        if (n == name) return true;
    return false;
}

float UiMaterial::GetFloat(std::string_view name) const {
    for (const auto& [n, v] : floats_)
        if (n == name) return v;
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

void UiMaterial::SetEffectColor(ui::Color c) {
    if (color_ == c) return;
    color_ = c;
    ++version_;
}

}  // namespace cb::anim
