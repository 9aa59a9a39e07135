/*
 * Writes a hero's stats into labels chosen by stat code. SetBindings or Awake builds the
 * code-to-label map, Bind fills the labels once and subscribes, and later changes update one label
 * each. Bindings should be set before Bind: labels mapped afterwards get no text until their stat
 * next changes.
 */
#include "ingame/hud/PlayerStatView.h"

#include <cmath>

#include "core/stat/Stat.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Stats.h"
#include "platform/ui/Label.h"

namespace cb::ingame {

std::string PlayerStatView::FormatValue(float value, bool percent) {
    // Halves go to the even neighbour whatever the floating-point rounding mode is.
    const double v = static_cast<double>(value);
    // Floor keeps the fraction in [0, 1) for negatives too. So 2.5 gives 2, 3.5 gives 4, and -1.5
    // has whole -2 and fraction 0.5, and stays -2.
    double whole = std::floor(v);
    const double fraction = v - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    std::string text = std::to_string(static_cast<long long>(whole));
    if (percent) text += '%';
    return text;
}

void PlayerStatView::Awake() { BuildMap(); }

void PlayerStatView::SetBindings(std::vector<StatBinding> bindings) {
    _bindings = std::move(bindings);
    BuildMap();
}

void PlayerStatView::BuildMap() {
    _textByCode.clear();
    for (const StatBinding& binding : _bindings) {
        if (!binding.ValueText() || binding.StatCode().empty()) continue;
        // When two bindings name the same code, the later label wins.
        _textByCode.insert_or_assign(binding.StatCode(), binding.ValueText());
    }
}

void PlayerStatView::Bind(domain::Creature* hero) {
    domain::Stats* stats = hero ? hero->GetStats() : nullptr;
    // Without a hero or stats, an earlier binding stays as it was.
    if (!stats) return;
    _boundPlayer = hero;
    statChanged_ = stats->onValueChanged().Subscribe([this](core::Stat& stat, float current, float) { OnStatValueChanged(stat, current); });
    // The event reports only changes, so the current values are written here once.
    for (const auto& [code, label] : _textByCode)
        if (core::Stat* stat = stats->GetStat(code)) SetText(label, *stat, stat->Value());
}

void PlayerStatView::OnStatValueChanged(core::Stat& stat, float current) {
    // Stats without a label are ignored.
    const auto found = _textByCode.find(stat.CodeNameView());
    if (found != _textByCode.end()) SetText(found->second, stat, current);
}

void PlayerStatView::SetText(platform::ui::Label* label, const core::Stat& stat, float value) {
    if (!label) return;
    std::string text = FormatValue(value, stat.IsPercent());
    if (text != label->Text()) label->SetText(std::move(text));
}

platform::ui::Label* PlayerStatView::LabelOf(std::string_view code) const {
    const auto found = _textByCode.find(code);
    return found == _textByCode.end() ? nullptr : found->second;
}

void PlayerStatView::OnDestroy() {
    // Ends the subscription, so a stat change cannot reach a destroyed view.
    statChanged_ = {};
    _boundPlayer = nullptr;
}

}  // namespace cb::ingame
