/*
 * Builds a fixed pool of offer tiles once, then reuses it to show whatever shop session the
 * current visit lends it. VisitAsync stores the session, fills the screen and stays suspended
 * until the session closes, while Update calls Sync each frame to copy prices, balance and sold
 * state into the labels. Taps go the other way: each handler checks that a session is open, asks
 * it to act, and passes the answer to Act, which shows or clears the refusal text and syncs at
 * once. The shown values cached in the tiles and the screen decide which labels are rewritten, and
 * -1 in a cache forces a rewrite.
 */
#include "ingame/shop/UIGameShop.h"

#include "core/sceneutils/CodeBuiltUi.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "domain/card/Card.h"
#include "domain/relic/Relics.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "run/rooms/ShopSession.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using platform::engine::GameObject;
using platform::ui::Color;

// The canvas takes this size, so the positions and sizes in Build and MakeTile are in these units,
// not in device pixels.
constexpr float kShopScreenWidth = 1080.0f;
constexpr float kShopScreenHeight = 2160.0f;
// Opaque plates: the software frame fills an opaque rectangle instead of blending it.
constexpr Color kShopBackdrop{0.06f, 0.05f, 0.08f, 1.0f};
// Shared by the offer tiles and the plate behind the refusal text.
constexpr Color kShopTilePlate{0.15f, 0.14f, 0.21f, 1.0f};
constexpr Color kShopBuyPlate{0.30f, 0.24f, 0.12f, 1.0f};
constexpr Color kShopRerollPlate{0.16f, 0.26f, 0.30f, 1.0f};
constexpr Color kShopLeavePlate{0.24f, 0.24f, 0.30f, 1.0f};
constexpr Color kShopTitleText{1.0f, 0.86f, 0.52f, 1.0f};
constexpr Color kShopReasonText{1.0f, 0.86f, 0.62f, 1.0f};
constexpr Color kShopDescriptionText{0.80f, 0.83f, 0.90f, 1.0f};
// A price the run cannot pay (#F8544C) and one it can.
constexpr Color kShopRed{248.0f / 255.0f, 84.0f / 255.0f, 76.0f / 255.0f, 1.0f};
// This and the red are the two price colours. The red also serves as a marker: the
// PriceShownUnaffordable queries compare a label's colour with it, so nothing else should paint a
// price label red.
constexpr Color kShopWhite{1.0f, 1.0f, 1.0f, 1.0f};






// The x of tile i of n centred on the row.
float TileX(size_t i, size_t n) {
    // With three tiles of 320 and gaps of 30 the row is 1020 wide, so the centres fall at -350, 0
    // and 350 and leave 30 free at each side of the 1080 screen.
    const float w = UIGameShop::TileWidth;
    const float s = UIGameShop::TileGap;
    const auto count = static_cast<float>(n);
    return w * 0.5f - (count * w + (count - 1.0f) * s) * 0.5f + static_cast<float>(i) * (w + s);
}

}  // namespace

UIGameShop& UIGameShop::Create(platform::engine::World& world) {
    GameObject& go = world.CreateGameObject("UIGameShop");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kShopScreenWidth, kShopScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& screen = go.AddComponent<UIGameShop>();
    // Build runs before the screen is handed out because the other methods use the labels it
    // creates without a null check. No session is set yet, so the object is then hidden until a
    // visit fills it.
    screen.Build();
    go.SetActive(false);
    return screen;
}

// Must run once per screen: it appends to the tile vectors, so a second call would double both
// rows and leave the first set of objects in place.
void UIGameShop::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();

    // The whole screen is the shop's: taps never reach the stage below.
    GameObject& backdrop = core::UiChild(world, self, "Backdrop");
    auto& backRect = platform::ui::RectTransform::Of(backdrop);
    // Anchors at opposite corners with zero offsets stretch the plate over the whole canvas,
    // whatever its size.
    backRect.SetAnchors({0, 0}, {1, 1});
    backRect.SetOffsetMin({0, 0});
    backRect.SetOffsetMax({0, 0});
    backdrop.AddComponent<platform::ui::Image>().SetColor(kShopBackdrop);

    GameObject& title = core::UiChild(world, self, "Title");
    core::PlaceTopCentre(title, {kShopScreenWidth, 140}, 0, 260);
    platform::ui::Label& titleLabel = core::MakeUiLabel(world, title, {kShopScreenWidth, 140}, {0, 0}, 64, platform::ui::TextAnchor::MiddleCenter);
    titleLabel.SetBold(true);
    titleLabel.SetColor(kShopTitleText);
    titleLabel.SetText(text::Localize(TitleKey));

    GameObject& gold = core::UiChild(world, self, "Gold");
    core::PlaceTopCentre(gold, {kShopScreenWidth, 80}, 0, 360);
    gold_ = &core::MakeUiLabel(world, gold, {kShopScreenWidth - 80, 80}, {0, 0}, 40, platform::ui::TextAnchor::MiddleCenter);
    gold_->SetColor(kShopTitleText);

    cardRow_ = &core::UiChild(world, self, "Cards");
    core::PlaceTopCentre(*cardRow_, {kShopScreenWidth, CardTileHeight}, 0, 440 + CardTileHeight * 0.5f);
    relicRow_ = &core::UiChild(world, self, "Relics");
    // The half height is added because the row is placed by its centre: cards span 440 to 960 from
    // the top, then a gap of 50, then relics span 1010 to 1390. A change to CardTileHeight moves
    // the relic row along with it.
    core::PlaceTopCentre(*relicRow_, {kShopScreenWidth, RelicTileHeight}, 0, 440 + CardTileHeight + 50 + RelicTileHeight * 0.5f);
    // The tiles are made for the full stock up front. Sync later hides those without an offer
    // instead of creating or destroying objects.
    for (size_t i = 0; i < static_cast<size_t>(run::ShopSession::CardCount); ++i)
        cards_.push_back(MakeTile(*cardRow_, CardTileHeight, true, i));
    for (size_t i = 0; i < static_cast<size_t>(run::ShopSession::RelicCount); ++i)
        relics_.push_back(MakeTile(*relicRow_, RelicTileHeight, false, i));

    GameObject& reason = core::UiChild(world, self, "Reason");
    core::PlaceBottomCentre(reason, {1000, 90}, 0, 560);
    auto& reasonPlate = reason.AddComponent<platform::ui::Image>();
    reasonPlate.SetColor(kShopTilePlate);
    // The plate is only a notice, so it is left out of hit testing and takes no taps itself.
    reasonPlate.SetRaycastTarget(false);
    reason_ = &core::MakeUiLabel(world, reason, {980, 80}, {0, 0}, 32, platform::ui::TextAnchor::MiddleCenter);
    reason_->SetColor(kShopReasonText);
    reasonBox_ = &reason;
    reason.SetActive(false);

    GameObject& reroll = core::UiChild(world, self, "Reroll");
    core::PlaceBottomCentre(reroll, {520, 120}, 0, 420);
    reroll.AddComponent<platform::ui::Image>().SetColor(kShopRerollPlate);
    reroll.AddComponent<core::TapTarget>([this] { OnClickReroll(); });
    rerollLabel_ = &core::MakeUiLabel(world, reroll, {500, 110}, {0, 0}, 40, platform::ui::TextAnchor::MiddleCenter);
    reroll_ = &reroll;

    GameObject& leave = core::UiChild(world, self, "Leave");
    core::PlaceBottomCentre(leave, {420, 120}, 0, 270);
    leave.AddComponent<platform::ui::Image>().SetColor(kShopLeavePlate);
    leave.AddComponent<core::TapTarget>([this] { OnClickLeave(); });
    core::MakeUiLabel(world, leave, {400, 110}, {0, 0}, 44, platform::ui::TextAnchor::MiddleCenter).SetText(text::Localize(LeaveKey));
    leave_ = &leave;
}

// Lays a tile out from its height, so cards and relics share one layout. The flag picks the object
// name, the row's count and the handlers the taps reach.
UIGameShop::Tile UIGameShop::MakeTile(GameObject& row, float height, bool card, size_t index) {
    platform::engine::World& world = GetWorld();
    GameObject& root = core::UiChild(world, row, card ? "Card" : "Relic");
    auto& rt = platform::ui::RectTransform::Of(root);
    rt.SetSizeDelta({TileWidth, height});
    // Spacing uses the full stock, not the number of offers shown: with only two offers the tiles
    // stay at -350 and 0 and the row is not centred again.
    rt.SetAnchoredPosition({TileX(index, card ? run::ShopSession::CardCount : run::ShopSession::RelicCount), 0});
    Tile tile;
    tile.Root = &root;
    tile.Group = &root.AddComponent<platform::ui::CanvasGroup>();
    root.AddComponent<platform::ui::Image>().SetColor(kShopTilePlate);
    // The lambda keeps the index rather than a pointer to the tile, since the tile is returned by
    // value and moves when the vector grows.
    root.AddComponent<core::TapTarget>([this, card, index] { card ? OnClickCard(index) : OnClickRelic(index); });
    const float inner = TileWidth - 30.0f;
    const float top = height * 0.5f;
    tile.Name = &core::MakeUiLabel(world, root, {inner, 90}, {0, top - 60}, 34, platform::ui::TextAnchor::MiddleCenter);
    tile.Name->SetBold(true);
    tile.Name->SetWrapping(true);
    // The 250 kept back holds the name above and the button below. A card tile of 520 leaves 270,
    // spanning 145 down to -125 around the tile's centre, with the button's top edge at -145. A
    // relic tile of 380 leaves 130 and the same gap of 20.
    const float descriptionHeight = height - 250.0f;
    tile.Description = &core::MakeUiLabel(world, root, {inner, descriptionHeight}, {0, top - 115 - descriptionHeight * 0.5f}, 26,
                                  platform::ui::TextAnchor::UpperCenter);
    tile.Description->SetColor(kShopDescriptionText);
    tile.Description->SetWrapping(true);
    // The sold mark and the buy button sit at the same place. SyncTile keeps them from overlapping
    // by emptying the mark while the button is active and hiding the button once the offer is
    // bought.
    tile.Sold = &core::MakeUiLabel(world, root, {inner, 80}, {0, -top + 70}, 40, platform::ui::TextAnchor::MiddleCenter);
    tile.Sold->SetBold(true);
    tile.Sold->SetColor(kShopTitleText);

    GameObject& buy = core::UiChild(world, root, "Buy");
    auto& buyRect = platform::ui::RectTransform::Of(buy);
    buyRect.SetSizeDelta({inner, 90});
    buyRect.SetAnchoredPosition({0, -top + 70});
    buy.AddComponent<platform::ui::Image>().SetColor(kShopBuyPlate);
    buy.AddComponent<core::TapTarget>([this, card, index] { card ? OnClickBuyCard(index) : OnClickBuyRelic(index); });
    tile.Price = &core::MakeUiLabel(world, buy, {inner - 10, 80}, {0, 0}, 36, platform::ui::TextAnchor::MiddleCenter);
    tile.Buy = &buy;
    return tile;
}

platform::async::Task<void> UIGameShop::VisitAsync(int32_t, run::ShopSession& session, platform::async::CancellationToken) {
    ++visits_;
    // The session is borrowed, not owned, and must outlive the visit. It has to be set before
    // Fill, because Sync returns at once without one.
    session_ = &session;
    Fill();
    // However the wait ends (the person left, the run torn down) the screen lets go of it.
    struct Release {
        UIGameShop& screen;
        ~Release() {
            screen.session_ = nullptr;
            screen.GetGameObject().SetActive(false);
        }
    } release{*this};
    // The guard above is already in place, so a session that arrives closed still has the screen
    // that Fill has just shown hidden again.
    if (session.Closed()) co_return;
    auto closed = session.WaitClosedAsync();
    co_await closed;
}

void UIGameShop::Fill() {
    // Forces the full rewrite in Sync even when the new session's version happens to equal the
    // last one shown. Without it the tiles could keep the previous visit's names.
    shownVersion_ = -1;
    reason_->SetText({});
    reasonBox_->SetActive(false);
    GetGameObject().SetActive(true);
    Sync();
}

// Compares three cached values separately, as each drives a different part of the tile. A cached
// -1 matches neither 0 nor 1, so the first call after a reset sets everything. Needs a live
// session.
void UIGameShop::SyncTile(Tile& tile, int32_t price, bool bought) {
    const auto affordable = static_cast<int8_t>(session_->CanAfford(price) ? 1 : 0);
    if (tile.ShownBought != static_cast<int8_t>(bought)) {
        tile.ShownBought = static_cast<int8_t>(bought);
        tile.Group->SetAlpha(bought ? SoldAlpha : 1.0f);
        tile.Sold->SetText(bought ? text::Localize(SoldKey) : std::string());
        tile.Buy->SetActive(!bought);
    }
    if (tile.ShownPrice != price) {
        tile.ShownPrice = price;
        // The two string members are reused as buffers for every formatted label, so the result
        // must reach its label before the next format call overwrites it.
        text::ExtensionLocalization::LocalizeFormatInto(text_, scratch_, PriceKey, price);
        tile.Price->SetText(text_);
    }
    // Kept apart from the price because the colour can change alone: a price of 50 stays 50 when
    // another purchase lowers the balance to 40, yet it must turn red.
    if (tile.ShownAffordable != affordable) {
        tile.ShownAffordable = affordable;
        tile.Price->SetColor(affordable ? kShopWhite : kShopRed);
    }
}

// Works in two steps: names, descriptions and tile visibility follow the session's version, while
// prices, sold state and balance are compared on each call. Harmless to call at any time, as it
// does nothing without a session.
void UIGameShop::Sync() {
    if (!session_) return;
    if (shownVersion_ != session_->Version()) {
        // New stock or a purchase: the names and descriptions of the rows as they are now.
        shownVersion_ = session_->Version();
        const auto& cards = session_->Cards();
        // Bounds the offers by the tiles that exist, so extra stock is not shown and a short row
        // hides its spare tiles. The tap handlers and queries rely on this count for their index
        // checks.
        cardsShown_ = std::min(cards.size(), cards_.size());
        for (size_t i = 0; i < cards_.size(); ++i) {
            Tile& tile = cards_[i];
            tile.Root->SetActive(i < cardsShown_);
            // The caches are cleared because the tile may now hold a different offer. The SyncTile
            // calls further down then write its price, colour and sold state in this same call.
            tile.ShownPrice = -1;
            tile.ShownAffordable = -1;
            tile.ShownBought = -1;
            if (i >= cardsShown_) continue;
            const domain::Card& card = *cards[i].Card;
            // An offer without a display name falls back to its code name, so the tile is not left
            // untitled.
            tile.Name->SetText(card.DisplayName().empty() ? card.CodeName().str() : card.DisplayName());
            tile.Description->SetText(card.GetDescription(card.Enhance()));
        }
        const auto& relics = session_->Relics();
        relicsShown_ = std::min(relics.size(), relics_.size());
        for (size_t i = 0; i < relics_.size(); ++i) {
            Tile& tile = relics_[i];
            tile.Root->SetActive(i < relicsShown_);
            tile.ShownPrice = -1;
            tile.ShownAffordable = -1;
            tile.ShownBought = -1;
            if (i >= relicsShown_) continue;
            const domain::Relics& relic = *relics[i].Relic;
            tile.Name->SetText(relic.DisplayName().empty() ? relic.CodeName().str() : relic.DisplayName());
            tile.Description->SetText(relic.Description());
        }
        // Cleared with the tiles so that the reroll price, its colour and the balance are also
        // written afresh below.
        shownReroll_ = -1;
        shownRerollAffordable_ = -1;
        shownGold_ = -1;
    }
    for (size_t i = 0; i < cardsShown_; ++i) SyncTile(cards_[i], session_->CardPrice(i), session_->Cards()[i].Bought);
    for (size_t i = 0; i < relicsShown_; ++i) SyncTile(relics_[i], session_->RelicPrice(i), session_->Relics()[i].Bought);
    const int64_t gold = session_->Balance();
    if (gold != shownGold_) {
        shownGold_ = gold;
        text::ExtensionLocalization::LocalizeFormatInto(text_, scratch_, GoldKey, gold);
        gold_->SetText(text_);
    }
    const int32_t reroll = session_->RerollPrice();
    if (reroll != shownReroll_) {
        shownReroll_ = reroll;
        text::ExtensionLocalization::LocalizeFormatInto(text_, scratch_, RerollKey, reroll);
        rerollLabel_->SetText(text_);
    }
    // Checked even when the price stayed the same, since spending gold on an offer can put the
    // reroll out of reach.
    const auto rerollAffordable = static_cast<int8_t>(session_->CanAfford(reroll) ? 1 : 0);
    if (rerollAffordable != shownRerollAffordable_) {
        shownRerollAffordable_ = rerollAffordable;
        rerollLabel_->SetColor(rerollAffordable ? kShopWhite : kShopRed);
    }
}

void UIGameShop::Update() {
    if (session_) Sync();
}

void UIGameShop::Refuse(const char* key) {
    reason_->SetText(text::Localize(key));
    reasonBox_->SetActive(true);
}

void UIGameShop::Accept() {
    // Skips the label when it is already empty, so a run of accepted taps does not rewrite it.
    if (!reason_->Text().empty()) reason_->SetText({});
    reasonBox_->SetActive(false);
}

// Turns the session's answer into what the person sees. The caller supplies the text for lack of
// gold, since a purchase and a reroll word it differently, while a sold offer has one text for
// both rows.
void UIGameShop::Act(run::ShopRefusal refusal, const char* notEnoughKey) {
    switch (refusal) {
        case run::ShopRefusal::None: Accept(); break;
        case run::ShopRefusal::NotEnoughCurrency: Refuse(notEnoughKey); break;
        case run::ShopRefusal::SoldOut: Refuse(SoldOutKey); break;
        // Nothing on the screen leads to these: a tap outside the rows, or after leaving.
        case run::ShopRefusal::NoSuchOffer:
        case run::ShopRefusal::Closed: break;
    }
    // Syncs here instead of waiting for the next Update, so prices, balance and sold marks are
    // already current when the tap handler returns.
    Sync();
}

void UIGameShop::OnClickBuyCard(size_t index) {
    // The index is checked against the offers shown, not the tiles built, so a hidden spare tile
    // cannot reach the session.
    if (!session_ || session_->Closed() || index >= cardsShown_) return;
    Act(session_->BuyCard(index), NotEnoughGoldKey);
}

void UIGameShop::OnClickBuyRelic(size_t index) {
    if (!session_ || session_->Closed() || index >= relicsShown_) return;
    Act(session_->BuyRelic(index), NotEnoughGoldKey);
}

void UIGameShop::OnClickCard(size_t index) {
    if (!session_ || session_->Closed() || index >= cardsShown_) return;
    // An offer still for sale changes nothing here, and an earlier refusal stays on screen.
    if (session_->Cards()[index].Bought) Refuse(SoldOutKey);
}

void UIGameShop::OnClickRelic(size_t index) {
    if (!session_ || session_->Closed() || index >= relicsShown_) return;
    if (session_->Relics()[index].Bought) Refuse(SoldOutKey);
}

void UIGameShop::OnClickReroll() {
    if (!session_ || session_->Closed()) return;
    Act(session_->Reroll(), RerollNotEnoughGoldKey);
}

void UIGameShop::OnClickLeave() {
    if (!session_ || session_->Closed()) return;
    // The visit ends inside this call and lets go of the session.
    session_->Leave();
}

bool UIGameShop::Shown() const { return GetGameObject().ActiveSelf(); }

// Also checks the session itself, because it can be closed before the suspended visit has resumed
// and let go of it.
bool UIGameShop::AwaitingTap() const { return session_ && !session_->Closed() && Shown(); }

// The shown count keeps its last value after a visit, so the session check is what makes it read 0
// between visits. The tile, button and text queries go through these counts and then return null
// or an empty string.
size_t UIGameShop::CardCount() const { return session_ ? cardsShown_ : 0; }
size_t UIGameShop::RelicCount() const { return session_ ? relicsShown_ : 0; }

GameObject* UIGameShop::CardTile(size_t index) const { return index < CardCount() ? cards_[index].Root : nullptr; }
GameObject* UIGameShop::RelicTile(size_t index) const { return index < RelicCount() ? relics_[index].Root : nullptr; }
GameObject* UIGameShop::CardBuyButton(size_t index) const { return index < CardCount() ? cards_[index].Buy : nullptr; }
GameObject* UIGameShop::RelicBuyButton(size_t index) const { return index < RelicCount() ? relics_[index].Buy : nullptr; }

std::string UIGameShop::CardText(size_t index) const {
    if (index >= CardCount()) return {};
    const Tile& tile = cards_[index];
    // An offer not yet bought ends in a bare separator, as its mark is empty. A sold one still
    // carries its price, because SyncTile keeps that label current under the hidden button.
    return tile.Name->Text() + "|" + tile.Price->Text() + "|" + tile.Sold->Text();
}

std::string UIGameShop::RelicText(size_t index) const {
    if (index >= RelicCount()) return {};
    const Tile& tile = relics_[index];
    return tile.Name->Text() + "|" + tile.Price->Text() + "|" + tile.Sold->Text();
}

// Unlike the offer queries, this and the gold text need no session: after a visit they still
// return what was last shown.
std::string UIGameShop::RerollText() const { return rerollLabel_->Text(); }
std::string UIGameShop::GoldText() const { return gold_->Text(); }

bool UIGameShop::CardPriceShownUnaffordable(size_t index) const {
    // Exact comparison of the floats works because SyncTile assigns this very constant.
    return index < CardCount() && cards_[index].Price->GetColor() == kShopRed;
}

bool UIGameShop::RerollPriceShownUnaffordable() const { return rerollLabel_->GetColor() == kShopRed; }

// Refers to the label's own text, so copy it if it must outlast the next tap. The end of a visit
// does not clear it; the next Fill does.
const std::string& UIGameShop::Refusal() const { return reason_->Text(); }

}  // namespace cb::ingame
