/*
 * Computes what an HP bar and its shield badge display from HP, shield and previewed marks,
 * keeping no state between calls. ShieldPreview::Total is the common start: the other shield
 * values and the lethal check build on it, while PreviewDamage does its own absorption in whole
 * numbers.
 */
#include "domain/creature/HpBarPreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format/NumberFormatExtensions.h"

namespace cb::domain {

namespace {
// The whole part (toward zero), held in the 32-bit range; NaN gives 0.
int32_t WholePart(float value) {
    if (std::isnan(value)) return 0;
    // Clamped as a double, which holds both 32-bit limits exactly. As a float the upper limit
    // would round up to 2147483648, and casting that is undefined.
    const double whole = std::trunc(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(whole, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}
}  // namespace

float ShieldPreview::Total(float shield, int32_t markShield) { return std::max(0.0f, shield + static_cast<float>(markShield)); }

float ShieldPreview::Shown(float shield, int32_t markShield, int32_t markDamage, bool subtractMarkDamage) {
    const float total = Total(shield, markShield);
    return subtractMarkDamage ? std::max(0.0f, total - static_cast<float>(markDamage)) : total;
}

float ShieldPreview::Remain(float shield, int32_t markShield, int32_t markDamage) {
    return std::max(0.0f, Total(shield, markShield) - static_cast<float>(markDamage));
}

float ShieldPreview::Ratio(float shieldValue, float maxHp) { return maxHp > 0 ? shieldValue / maxHp : 0.0f; }

float ShieldPreview::Fill(float greenFill, float remainRatio) { return std::clamp(greenFill + remainRatio, 0.0f, 1.0f); }

// With green 0.8 and remain 0.5, Fill stops at 1 and this returns the 0.3 that runs past the bar's
// end.
float ShieldPreview::WrapFill(float greenFill, float remainRatio) { return std::clamp(greenFill + remainRatio - 1.0f, 0.0f, 1.0f); }

bool LethalPreview::IsLethal(float hp, float shield, int32_t markShield, int32_t markDamage) {
    // Exact damage counts: 10 HP and 5 total shield are lethal at 15. The first test keeps a
    // creature at 0 HP from being reported when no damage is previewed.
    return markDamage >= 1 && ShieldPreview::Total(shield, markShield) + hp <= static_cast<float>(markDamage);
}

std::string HpBarPreview::FormatHpText(int32_t currentHp, float maxHp, std::string_view color) {
    return "<color=" + std::string(color) + ">" + core::NumberFormatExtensions::ToUnitString(currentHp) + "</color>/" +
           core::NumberFormatExtensions::ToUnitString(WholePart(maxHp));
}

float HpBarPreview::FillOf(float hp, float maxHp) { return maxHp > 0 ? hp / maxHp : 0.0f; }

HpBarPreview::DamagePreview HpBarPreview::PreviewDamage(float hp, float maxHp, float shield, int32_t markShield,
                                                        int32_t sliderDamage, int32_t textDamage) {
    // Summed in 64 bits so two large shields cannot overflow. Example: HP 30 of 40, shield 4.7,
    // markShield 2, sliderDamage 10 and textDamage 6 give absorbed 6. The fill loses 4 and becomes
    // 0.65, while the number stays 30 in the normal colour.
    const int64_t absorbed = static_cast<int64_t>(markShield) + WholePart(shield);
    DamagePreview preview;
    const float sliderLoss = static_cast<float>(std::max<int64_t>(0, sliderDamage - absorbed));
    preview.GreenFill = FillOf(std::max(0.0f, hp - sliderLoss), maxHp);
    const int64_t textLoss = textDamage - absorbed;
    preview.ShownHp = WholePart(std::max(0.0f, hp - static_cast<float>(std::max<int64_t>(0, textLoss))));
    preview.Color = textLoss >= 1 ? MarkHpColor : NormalHpColor;
    return preview;
}

HpBarPreview::ShieldBadge HpBarPreview::PreviewShield(float shield, int32_t markShield, float maxHp, bool isEnemy,
                                                      int32_t markDamage) {
    ShieldBadge badge;
    const float total = ShieldPreview::Total(shield, markShield);
    badge.Shown = isEnemy ? std::max(0.0f, total - static_cast<float>(markDamage)) : total;
    badge.Ratio = ShieldPreview::Ratio(badge.Shown, maxHp);
    // Decided before markDamage is taken off, so an enemy with total 5 and markDamage 8 keeps its
    // badge, with Shown 0.
    badge.Visible = total >= 1.0f;
    if (badge.Visible) badge.Text = core::NumberFormatExtensions::ToUnitString(WholePart(badge.Shown));
    return badge;
}

float HpBarPreview::BarWidthRatio(float maxHp, float referenceMaxHp, float minShrink, float maxGrow) {
    if (referenceMaxHp <= 0 || maxHp <= 0) return 1.0f;
    // With the default limits, 50 against a reference of 100 gives 0.7, not 0.5. std::clamp needs
    // the lower bound not to exceed the upper, so minShrink + maxGrow must not be negative.
    return std::clamp(maxHp / referenceMaxHp, 1.0f - minShrink, 1.0f + maxGrow);
}

}  // namespace cb::domain
