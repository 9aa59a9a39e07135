#pragma once
// The arithmetic of the HP bars and the HUD's shield and lethal warnings, without any drawing:
// what the green, blue and wrap fills, the value text and the shield badge show for a
// creature's HP, shield and previewed damage, and how wide the hero's HUD bar is. The gauge
// objects (images, labels, tweens) apply these values; they are plain functions so every case
// is checked without a window.

#include <cstdint>
#include <string>
#include <string_view>

namespace cb::domain {

// The shield panel's values.
class ShieldPreview {
public:
    // max(0, shield + markShield).
    static float Total(float shield, int32_t markShield);
    // Total, less markDamage (floored at 0) when subtractMarkDamage is set.
    static float Shown(float shield, int32_t markShield, int32_t markDamage, bool subtractMarkDamage);
    // max(0, Total - markDamage).
    static float Remain(float shield, int32_t markShield, int32_t markDamage);
    // shieldValue / maxHp, 0 without a maximum.
    static float Ratio(float shieldValue, float maxHp);
    // The blue layer continues the green one: clamp(green + remain, 0, 1).
    static float Fill(float greenFill, float remainRatio);
    // A shield larger than the missing HP spills into the wrap layer: clamp(green + remain - 1, 0, 1).
    static float WrapFill(float greenFill, float remainRatio);
};

class LethalPreview {
public:
    // The previewed damage (at least 1) would take all shield and HP.
    static bool IsLethal(float hp, float shield, int32_t markShield, int32_t markDamage);
};

class HpBarPreview {
public:
    static constexpr std::string_view NormalHpColor = "#FFF727";
    static constexpr std::string_view MarkHpColor = "#D92C2C";

    // "<color=" colour ">" + unit text of the HP + "</color>/" + unit text of the whole part of
    // the maximum.
    static std::string FormatHpText(int32_t currentHp, float maxHp, std::string_view color);
    // HP over maximum, 0 without a maximum.
    static float FillOf(float hp, float maxHp);

    // What a damage preview shows: the green fill's target, the HP number and its colour.
    struct DamagePreview {
        float GreenFill = 0;
        int32_t ShownHp = 0;
        std::string_view Color = NormalHpColor;
    };
    // sliderDamage counts every damage mark, textDamage the ones the number shows; the shield
    // (whole part) and the previewed shield gain absorb first.
    static DamagePreview PreviewDamage(float hp, float maxHp, float shield, int32_t markShield, int32_t sliderDamage,
                                       int32_t textDamage);

    // What the shield badge and blue fill show: an enemy's badge shows the shield left after the
    // damage previewed on it, any other creature's the whole shield.
    struct ShieldBadge {
        float Shown = 0;
        float Ratio = 0;
        bool Visible = false;
        std::string Text;
    };
    static ShieldBadge PreviewShield(float shield, int32_t markShield, float maxHp, bool isEnemy, int32_t markDamage);

    // The hero's HUD bar width over its base width: maxHp / reference, held in
    // [1 - minShrink, 1 + maxGrow]; 1 without a reference or a maximum.
    static float BarWidthRatio(float maxHp, float referenceMaxHp, float minShrink = 0.3f, float maxGrow = 0.3f);
};

}  // namespace cb::domain
