/*
 * Builds two pile buttons and a hidden viewer once, then polls the table source each frame and
 * touches labels and active flags just where a value has changed. A tap runs OpenPile, which has
 * PileViewer::ListingOf copy the pile and hands that copy to PileViewer::Open, where the faces are
 * scaled and laid out in a grid. The table and the cards are borrowed pointers, so Refresh closes
 * the viewer as soon as the source returns a different table or null.
 */
#include "ingame/hand/HandPilesView.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <utility>

#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

namespace {
using platform::engine::GameObject;
using platform::ui::RectTransform;

constexpr platform::ui::Color PileColor = platform::ui::Color::FromRgba(0x2E3A55FFu);
constexpr platform::ui::Color ShadeColor = platform::ui::Color::FromRgba(0x0B0E16E6u);
constexpr platform::ui::Color CloseColor = platform::ui::Color::FromRgba(0x4A4E5AFFu);
constexpr float PileScreenW = 1080, PileScreenH = 2160;
constexpr float PileCardW = 300, PileCardH = 420;

// Anchors the object to its parent's lower left corner, so `at` is the pivot's offset from that
// corner. Buttons and labels use the centre pivot; the full-screen containers pass {0, 0} so that
// their children count from the screen's corner.
RectTransform& PlacePile(GameObject& go, Vector2 at, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    return rect;
}

platform::ui::Label& PileLabel(GameObject& parent, const char* name, Vector2 at, Vector2 size, float fontSize) {
    GameObject& go = parent.GetWorld().CreateGameObject(name, &parent);
    PlacePile(go, at, size);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    // Labels lie on top of the button images; without this they would catch the pointer in the
    // button's place.
    label.SetRaycastTarget(false);
    return label;
}

// A click on the object runs the action.
class ClickAction final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit ClickAction(std::function<void()> action) : action_(std::move(action)) {}
    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (action_) action_();
    }

private:
    std::function<void()> action_;
};

// The actions passed in capture the `this` of the component that builds the button, so that
// component must live as long as the button. Each button here hangs below its component's own
// object.
GameObject& PileButton(GameObject& parent, const char* name, Vector2 at, Vector2 size, platform::ui::Color color, std::function<void()> action) {
    GameObject& go = parent.GetWorld().CreateGameObject(name, &parent);
    PlacePile(go, at, size);
    go.AddComponent<platform::ui::Image>().SetColor(color);
    go.AddComponent<ClickAction>(std::move(action));
    return go;
}
}  // namespace

// ---- the piles

HandPilesView::HandPilesView(CardFaces::Factory makeCard, managers::IAtlasService* atlas) : makeCard_(std::move(makeCard)), atlas_(atlas) {}

HandPilesView::~HandPilesView() = default;

void HandPilesView::Awake() { Build(); }

void HandPilesView::Build() {
    // drawButton_ doubles as the built flag, so a second call creates nothing.
    if (drawButton_) return;
    GameObject& self = GetGameObject();
    const Vector2 size{140, 100};
    drawButton_ = &PileButton(self, "DrawPile", {DrawX, ButtonY}, size, PileColor, [this] { OpenPile(PileKind::Draw); });
    discardButton_ = &PileButton(self, "DiscardPile", {DiscardX, ButtonY}, size, PileColor, [this] { OpenPile(PileKind::Discard); });
    // The third element is the address of the label field, so one loop body fills both drawCount_
    // and discardCount_. Positions are local to the 140 by 100 button.
    for (auto [button, key, count] : {std::tuple{drawButton_, DrawTitleKey, &drawCount_}, std::tuple{discardButton_, DiscardTitleKey, &discardCount_}}) {
        PileLabel(*button, "Title", {70, 80}, {140, 36}, 22).SetText(text::ExtensionLocalization::Localize(key));
        *count = &PileLabel(*button, "Count", {70, 34}, {140, 60}, 44);
    }
    // Last, so it lies over the hand and takes the taps while open.
    GameObject& viewer = GetWorld().CreateGameObject("PileViewer", &self);
    PlacePile(viewer, {0, 0}, {PileScreenW, PileScreenH}, {0, 0});
    viewer_ = &viewer.AddComponent<PileViewer>(makeCard_, atlas_);
    Refresh();
}

void HandPilesView::Update() { Refresh(); }

// Needs the labels that Build creates, which is why Build calls it last. A missing source counts
// as no table, and both buttons are then hidden.
void HandPilesView::Refresh() {
    battle::UICardHands* table = tableSource_ ? tableSource_() : nullptr;
    if (table != table_) {
        table_ = table;
        // A new battle's table: what the viewer listed belongs to the old one.
        if (viewer_) viewer_->Close();
    }
    const bool shown = table_ && table_->IsSwitchFlag();
    for (GameObject* button : {drawButton_, discardButton_})
        if (button && button->ActiveSelf() != shown) button->SetActive(shown);
    // While hidden, the counts keep their last values; table_ may be null here, so nothing below
    // may run.
    if (!shown) return;
    const auto draw = static_cast<int32_t>(table_->Deck().Cards().size());
    const auto discard = static_cast<int32_t>(table_->Cemetery().Cards().size());
    // shownDraw_ starts at -1, a size no pile has, so even an empty pile gets its "0" written on
    // the first pass.
    if (draw != shownDraw_) {
        shownDraw_ = draw;
        drawCount_->SetText(std::to_string(draw));
    }
    if (discard != shownDiscard_) {
        shownDiscard_ = discard;
        discardCount_->SetText(std::to_string(discard));
    }
}

const std::string& HandPilesView::CountText(PileKind kind) const { return (kind == PileKind::Draw ? drawCount_ : discardCount_)->Text(); }

void HandPilesView::OpenPile(PileKind kind) {
    if (!table_ || !viewer_) return;
    // A reference to the table's live vector. ListingOf copies it, so an open viewer keeps the
    // listing from the moment of the tap even if cards move between piles afterwards.
    const std::vector<domain::Card*>& pile = kind == PileKind::Draw ? table_->Deck().Cards() : table_->Cemetery().Cards();
    viewer_->Open(kind == PileKind::Draw ? DrawTitleKey : DiscardTitleKey, PileViewer::ListingOf(kind, pile), table_->Context());
}

// ---- the viewer

PileViewer::PileViewer(CardFaces::Factory makeCard, managers::IAtlasService* atlas) : faces_(std::move(makeCard), atlas, {PileCardW, PileCardH}) {}

void PileViewer::Awake() { Build(); }

void PileViewer::Build() {
    if (panel_) return;
    GameObject& self = GetGameObject();
    // The full-screen shade is both the parent of the viewer's other objects and a button, so a
    // tap that reaches it closes the viewer.
    panel_ = &PileButton(self, "Shade", {PileScreenW / 2, PileScreenH / 2}, {PileScreenW, PileScreenH}, ShadeColor, [this] { Close(); });
    title_ = &PileLabel(*panel_, "Title", {PileScreenW / 2, PileScreenH - TitleHeight / 2 - 40}, {PileScreenW, TitleHeight}, 60);
    empty_ = &PileLabel(*panel_, "Empty", {PileScreenW / 2, PileScreenH / 2}, {PileScreenW, 100}, 44);
    empty_->SetText(text::ExtensionLocalization::Localize(EmptyKey));
    grid_ = &panel_->GetWorld().CreateGameObject("Cards", panel_);
    PlacePile(*grid_, {0, 0}, {PileScreenW, PileScreenH}, {0, 0});
    close_ = &PileButton(*panel_, "Close", {PileScreenW / 2, 130}, {360, 120}, CloseColor, [this] { Close(); });
    PileLabel(*close_, "Label", {180, 60}, {360, 120}, 44).SetText(text::ExtensionLocalization::Localize(CloseKey));
    // The active flag of the viewer's own object is its open state: it starts off, Open and Close
    // switch it, and IsOpen reads it back.
    self.SetActive(false);
}

bool PileViewer::IsOpen() const { return GetGameObject().ActiveSelf(); }

const std::string& PileViewer::Title() const { return title_->Text(); }

std::vector<domain::Card*> PileViewer::ListingOf(PileKind kind, const std::vector<domain::Card*>& pile) {
    std::vector<domain::Card*> listed(pile.begin(), pile.end());
    if (kind == PileKind::Draw) {
        // Sorts by code name, then by rising Enhance: B+0, A+1, A+0 is listed as A+0, A+1, B+0.
        // Cards equal in both keep their pile order. The entries are dereferenced, so none may be
        // null.
        std::stable_sort(listed.begin(), listed.end(), [](const domain::Card* a, const domain::Card* b) {
            const std::string_view ca = a->CodeName().view(), cb = b->CodeName().view();
            if (ca != cb) return ca < cb;
            return a->Enhance() < b->Enhance();
        });
    }
    return listed;
}

void PileViewer::Open(std::string_view titleKey, std::vector<domain::Card*> cards, domain::IBattleContext* battle) {
    // Makes Open work even before Awake has run; once panel_ is set the call does nothing.
    Build();
    listed_ = std::move(cards);
    title_->SetText(text::ExtensionLocalization::Localize(titleKey));
    empty_->GetGameObject().SetActive(listed_.empty());
    // Must come before the layout loop, which asks faces_ for one face per listed card.
    faces_.Show(*grid_, listed_, battle);
    // Rows of five from under the title down to the close button; smaller faces when the rows
    // would not fit between them.
    const float top = PileScreenH - TitleHeight - 60, bottom = 230;
    // Rounds up: 11 cards give (11 + 4) / 5 = 3 rows, and an empty list gives 0, which the test
    // below keeps out of the division.
    const auto rows = static_cast<int32_t>((listed_.size() + Columns - 1) / Columns);
    faceScale_ = CardScale;
    if (rows > 0) {
        // Each row takes a card height plus one Gap out of 1960 - 230 = 1730. Six rows would allow
        // about 0.65, so CardScale 0.6 stands; seven rows, from 31 cards on, give (247.1 - 16) /
        // 420, about 0.55.
        const float fit = ((top - bottom) / static_cast<float>(rows) - Gap) / PileCardH;
        faceScale_ = std::min(CardScale, fit);
    }
    const float w = PileCardW * faceScale_, h = PileCardH * faceScale_;
    const float left = (PileScreenW - (w * Columns + Gap * (Columns - 1))) / 2;
    for (size_t i = 0; i < listed_.size(); ++i) {
        const auto col = static_cast<float>(i % Columns), row = static_cast<float>(i / Columns);
        // The rect keeps its full 300 by 420 size and is shrunk about its centre by the local
        // scale, so the spacing uses the scaled w and h. At scale 0.6 left is 58, and card 7
        // (column 2, row 1) is centred at x = 58 + 90 + 2 * 196 = 540, y = 1960 - 126 - 268 =
        // 1566.
        RectTransform& rect = PlacePile(*faces_.Face(i), {left + w / 2 + (w + Gap) * col, top - h / 2 - (h + Gap) * row}, {PileCardW, PileCardH});
        rect.SetLocalScale({faceScale_, faceScale_, 1});
    }
    GetGameObject().SetActive(true);
}

void PileViewer::Close() {
    // Refresh may call this before the viewer is built, when there is nothing to hide.
    if (!panel_) return;
    faces_.Hide();
    listed_.clear();
    GetGameObject().SetActive(false);
}

}  // namespace cb::ingame
