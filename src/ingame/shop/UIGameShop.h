#pragma once
// The in-run shop screen: a row of three card offers over a row of three relic offers, each
// with its name, its description and a buy button showing its price after the hero's discount
// (red when the run cannot pay it), the run's gold, the reroll button with its price, and the
// leave button. A bought offer stays in its row, dimmed and marked sold, without its buy button.
//
// A tap that cannot act (a buy or a reroll the run cannot pay, an offer already bought) is
// refused: the screen says why and nothing is spent. Prices are read from the shop every frame
// and a label is rewritten only when its number changed, so a relic that changes the discount
// re-prices the screen at once and an idle frame allocates nothing.
//
// The screen shows only what the shop session says and acts only through it, so a run whose
// purchases are tapped here plays as the headless run making the same purchases.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "run/rooms/RunSeams.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui

namespace cb::run {
enum class ShopRefusal : int32_t;
}  // namespace cb::run

namespace cb::ingame {

class UIGameShop final : public platform::engine::Component, public run::IShopVisit {
public:
    // Over the HUD and the run map, under the popups (as the reward screen).
    static constexpr int32_t SortingOrder = 60;
    static constexpr float TileWidth = 320.0f;
    static constexpr float TileGap = 30.0f;
    static constexpr float CardTileHeight = 520.0f;
    static constexpr float RelicTileHeight = 380.0f;
    // The alpha of a bought offer: it stays readable, dimmed.
    static constexpr float SoldAlpha = 0.35f;

    static constexpr const char* TitleKey = "Code.Shop.Title";
    static constexpr const char* GoldKey = "Code.Shop.Gold";
    static constexpr const char* PriceKey = "Code.Shop.Price";
    static constexpr const char* RerollKey = "Code.Shop.Reroll";
    static constexpr const char* LeaveKey = "Code.Shop.Leave";
    static constexpr const char* SoldKey = "Code.Shop.Sold";
    static constexpr const char* NotEnoughGoldKey = "Code.Shop.NotEnoughGold";
    static constexpr const char* RerollNotEnoughGoldKey = "Code.Shop.RerollNotEnoughGold";
    static constexpr const char* SoldOutKey = "Code.Shop.SoldOut";

    // A screen in a new root object of the world, with its canvas (1080 x 2160), hidden.
    static UIGameShop& Create(platform::engine::World& world);

    // The run's shop for a person: shows the session's offers and ends when the person leaves,
    // hiding the screen.
    platform::async::Task<void> VisitAsync(int32_t nodeId, run::ShopSession& session, platform::async::CancellationToken ct) override;
    bool Shown() const;
    // Whether the screen waits for the person's taps now.
    bool AwaitingTap() const;
    const run::ShopSession* Session() const { return session_; }
    int32_t Visits() const { return visits_; }

    // ---- what the taps call
    void OnClickBuyCard(size_t index);
    void OnClickBuyRelic(size_t index);
    // A tap on an offer's body: a bought offer says so; an open one shows what it shows already.
    void OnClickCard(size_t index);
    void OnClickRelic(size_t index);
    void OnClickReroll();
    void OnClickLeave();

    // ---- what the screen shows
    size_t CardCount() const;
    size_t RelicCount() const;
    platform::engine::GameObject* CardTile(size_t index) const;
    platform::engine::GameObject* RelicTile(size_t index) const;
    platform::engine::GameObject* CardBuyButton(size_t index) const;
    platform::engine::GameObject* RelicBuyButton(size_t index) const;
    platform::engine::GameObject* RerollButton() const { return reroll_; }
    platform::engine::GameObject* LeaveButton() const { return leave_; }
    // "name|price|sold mark" of an offer.
    std::string CardText(size_t index) const;
    std::string RelicText(size_t index) const;
    std::string RerollText() const;
    std::string GoldText() const;
    // Whether the price of the offer shows as one the run cannot pay.
    bool CardPriceShownUnaffordable(size_t index) const;
    bool RerollPriceShownUnaffordable() const;
    // The last refusal's text (empty after an accepted tap).
    const std::string& Refusal() const;

    // Brings every label up to the session now (what each frame does).
    void Sync();

private:
    struct Tile {
        platform::engine::GameObject* Root = nullptr;
        platform::ui::CanvasGroup* Group = nullptr;
        platform::ui::Label* Name = nullptr;
        platform::ui::Label* Description = nullptr;
        platform::ui::Label* Sold = nullptr;
        platform::engine::GameObject* Buy = nullptr;
        platform::ui::Label* Price = nullptr;
        // What the labels show now: a label is rewritten only when these change.
        int32_t ShownPrice = -1;
        int8_t ShownAffordable = -1;
        int8_t ShownBought = -1;
    };

    void Update() override;
    void Build();
    Tile MakeTile(platform::engine::GameObject& row, float height, bool card, size_t index);
    void Fill();
    void SyncTile(Tile& tile, int32_t price, bool bought);
    void Refuse(const char* key);
    void Accept();
    void Act(run::ShopRefusal refusal, const char* notEnoughKey);

    run::ShopSession* session_ = nullptr;
    int32_t visits_ = 0;
    int32_t shownVersion_ = -1;
    int64_t shownGold_ = -1;
    int32_t shownReroll_ = -1;
    int8_t shownRerollAffordable_ = -1;
    std::string text_;
    std::string scratch_;

    std::vector<Tile> cards_;
    std::vector<Tile> relics_;
    size_t cardsShown_ = 0;
    size_t relicsShown_ = 0;
    platform::engine::GameObject* cardRow_ = nullptr;
    platform::engine::GameObject* relicRow_ = nullptr;
    platform::ui::Label* gold_ = nullptr;
    platform::engine::GameObject* reroll_ = nullptr;
    platform::ui::Label* rerollLabel_ = nullptr;
    platform::engine::GameObject* leave_ = nullptr;
    platform::engine::GameObject* reasonBox_ = nullptr;
    platform::ui::Label* reason_ = nullptr;
};

}  // namespace cb::ingame
