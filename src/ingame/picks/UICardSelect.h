#pragma once
// The card pick popup (key "UICardSelect"): an opening of picks, each a fresh offer laid out as a
// row of SelectCard cells; a tap selects a card (it grows and shows its select button), the
// select button takes it, the background deselects. The close button skips the current pick
// and is shown only where the opening may be skipped; the back key counts as that button. The
// rules of the opening (drawn offers with the rarity odds and the pity, fixed offers, the
// forced pick that ends at once when nothing can be offered) are CardOfferSession's, so a pick
// made here draws the run's streams exactly as the headless bot's does. A skip where none is
// allowed, or a pick once the opening's picks are used, shows why in the notice line and
// changes nothing.
//
// Cells come from the asset service ("Common/SelectCardSlot", a card face "Common/CardView" in
// each); a row made for an older pick is dropped as it arrives.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "run/rooms/CardOfferSession.h"
#include "ui/framework/UIPopup.h"

namespace cb::managers {
class IAddressableService;
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {
class UIButton;
}

namespace cb::ingame {

class SelectCard;

class UICardSelect : public ui::UIPopup {
public:
    static constexpr const char* Key = "UICardSelect";
    static constexpr const char* SlotAddress = "Common/SelectCardSlot";
    static constexpr const char* CardViewAddress = "Common/CardView";
    static constexpr const char* CannotSkipKey = "Code.UICardSelect.CannotSkip";
    static constexpr const char* NoPicksLeftKey = "Code.UICardSelect.NoPicksLeft";

    using TextLookup = std::function<std::optional<std::string>(const std::string& key)>;

    // Raised with each confirmed card, then once when the picks are over. Attach both before
    // UISet: a forced pick with nothing to offer ends inside it.
    std::function<void(const domain::Card&)> OnSelectResultCard;
    std::function<void()> OnExit;

    void Initialize() override;
    bool DeferOpenUntilReady() const override { return true; }
    void OpenUISet(ui::CanvasOrderType layer) override;
    void ClosePopupUI() override;

    // What the popup builds its cells with and shows its notices in (the text of a key; none:
    // the built-in English line). The atlas is the card faces'.
    void Construct(managers::IAddressableService* assets, managers::IAtlasService* atlas, TextLookup text);
    // What a drawn offer reads; set before a drawn UISet.
    void SetOfferSources(run::CardOfferSources sources) { sources_ = std::move(sources); }

    // count picks of drawn offers; one pick of the given cards.
    void UISet(int32_t count, const domain::CardPickOptions& options);
    void UISet(domain::CardPool fixedCards, bool cancelable);

    // The close button: skips the current pick (refused where the opening may not be skipped).
    void Next();
    // The device's back key: the close button's action.
    void OnBackKey() { Next(); }
    void OnClickCard(SelectCard& card);
    void OnSelectCard(const domain::Card& card);
    void DeselectAll();

    // The cells of the current pick once laid out, in offer order.
    const std::vector<SelectCard*>& Cards() const { return cards_; }
    SelectCard* Selected() const { return selected_; }
    // Whether the current pick's row is laid out (and its cells tappable).
    bool RowReady() const { return rowReady_; }
    const run::CardOfferSession* Session() const { return session_.get(); }
    // The refusal on show; empty when none.
    const std::string& Notice() const { return notice_; }
    ui::UIButton* CloseButton() const { return close_; }

    float CardScale = 1.0f;
    float Spacing = 20.0f;
    std::vector<float> VerticalOffsets{0.0f, 0.0f, 0.0f};

private:
    void Open();
    void Sync();
    void Show();
    void Finish();
    void Clear();
    void ShowNotice(const char* key, const char* fallback);
    platform::async::Task<void> SpawnCards(int32_t version, domain::CardPool offer);
    void ApplyLayout();

    managers::IAddressableService* assets_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    TextLookup text_;
    run::CardOfferSources sources_;
    std::unique_ptr<run::CardOfferSession> session_;
    std::vector<SelectCard*> cards_;
    SelectCard* selected_ = nullptr;
    int32_t shownPick_ = -1;
    int32_t spawnVersion_ = 0;
    bool rowReady_ = false;
    bool openPlayed_ = false;
    bool exited_ = false;
    std::string notice_;
    platform::engine::GameObject* cardsParent_ = nullptr;
    platform::ui::CanvasGroup* cardsGroup_ = nullptr;
    platform::ui::Label* noticeLabel_ = nullptr;
    ui::UIButton* close_ = nullptr;
    ui::UIButton* fade_ = nullptr;
};

}  // namespace cb::ingame
