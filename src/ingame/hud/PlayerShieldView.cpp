/*
 * Shows the hero's shield, with previewed shield added, as one number on a plain panel. Awake
 * builds the hidden panel, Initialize subscribes to the shield stat and the two mark events, and
 * each event ends in Apply, which recomputes the text and shows or hides the panel. An empty text
 * is the single sign for hidden.
 */
#include "ingame/hud/PlayerShieldView.h"

#include "ingame/hud/HudPlacement.h"
#include "core/format/NumberFormatExtensions.h"
#include "core/stat/Stat.h"
#include "domain/creature/Creature.h"
#include "domain/creature/HpBarPreview.h"
#include "domain/creature/Stats.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace cb::ingame {

std::string PlayerShieldView::ShownText(float shield, int32_t markShield) {
    const float total = domain::ShieldPreview::Total(shield, markShield);
    // Tested before rounding or cutting to an integer: a shield of 0.6 without marks hides the
    // panel.
    if (total < 1.0f) return {};
    // Passes zero marked damage, so an aimed attack does not lower the number.
    return core::NumberFormatExtensions::ToUnitString(static_cast<int32_t>(domain::ShieldPreview::Shown(shield, markShield, 0, false)));
}

void PlayerShieldView::Awake() {
    platform::engine::World& world = GetWorld();
    visual_ = &world.CreateGameObject("Visual", &GetGameObject());
    PlaceCentred(*visual_, {0.0f, 0.0f}, {120.0f, 120.0f});
    platform::ui::Image& back = visual_->AddComponent<platform::ui::Image>();
    back.SetColor(platform::ui::Color::FromRgba(0x4A78B8FFu));
    back.SetRaycastTarget(false);
    platform::engine::GameObject& text = world.CreateGameObject("Value", visual_);
    PlaceCentred(text, {0.0f, 0.0f}, {116.0f, 80.0f});
    value_ = &text.AddComponent<platform::ui::Label>();
    value_->SetFontSize(48.0f);
    value_->SetBold(true);
    value_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    value_->SetRaycastTarget(false);
    // Stays hidden until Apply finds something to show.
    visual_->SetActive(false);
}

void PlayerShieldView::Initialize(domain::Creature* hero) {
    // Clears old subscriptions before the new hero is stored, since Unsubscribe also resets hero_
    // and stat_.
    Unsubscribe();
    hero_ = hero;
    domain::Stats* stats = hero ? hero->GetStats() : nullptr;
    stat_ = stats ? stats->shieldStat : nullptr;
    if (!stat_) {
        // Initialize may run before Awake, when there is no panel yet.
        if (visual_ && visual_->ActiveSelf()) visual_->SetActive(false);
        return;
    }
    subscriptions_.push_back(stat_->onValueChanged().Subscribe([this](core::Stat&, float, float) { Apply(); }));
    subscriptions_.push_back(hero->OnMarkShieldChanged.Subscribe([this](int32_t total) {
        markShield_ = total;
        Apply();
    }));
    subscriptions_.push_back(hero->OnMarkDamageChanged.Subscribe([this](int32_t barTotal, int32_t) {
        // Kept without entering the shown text.
        markDamage_ = barTotal;
        Apply();
    }));
    Apply();
}

void PlayerShieldView::Unsubscribe() {
    subscriptions_.clear();
    stat_ = nullptr;
    hero_ = nullptr;
}

void PlayerShieldView::Apply() {
    // The stat belongs to the hero: read it only while the hero stands.
    const float shield = stat_ && hero_ ? stat_->Value() : 0.0f;
    std::string text = ShownText(shield, markShield_);
    const bool shown = !text.empty();
    if (visual_ && visual_->ActiveSelf() != shown) visual_->SetActive(shown);
    if (shown && value_ && text != value_->Text()) value_->SetText(std::move(text));
}

bool PlayerShieldView::IsShown() const { return visual_ && visual_->ActiveSelf(); }

void PlayerShieldView::OnDestroy() { Unsubscribe(); }

}  // namespace cb::ingame
