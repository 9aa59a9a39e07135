/*
 * Shows a list of cards as a scrolling grid with an optional message, and reports a tapped card or
 * the closing through callbacks. UISet binds the cards to pooled faces and shows the viewer; taps
 * then reach Pick or Cancel through small click components. ShowDeckAsync wraps this for the run's
 * deck and waits, frame by frame, until the viewer is hidden. Cancel, Close and the end of that
 * wait all go through Hide, which releases the bound faces. UISet clears both callbacks, so they
 * have to be set after it.
 */
#include "ingame/rewards/UICardView.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using platform::engine::GameObject;
using platform::ui::Color;

constexpr float kDeckScreenWidth = 1080.0f;
constexpr float kDeckScreenHeight = 2160.0f;
constexpr Color kDeckBackdrop{0.05f, 0.06f, 0.09f, 1.0f};
constexpr Color kDeckPlate{0.12f, 0.13f, 0.18f, 1.0f};
constexpr Color kMessageText{1.0f, 0.86f, 0.52f, 1.0f};

GameObject& DeckChild(platform::engine::World& world, GameObject& parent, const char* name) {
    GameObject& go = world.CreateGameObject(name, &parent);
    platform::ui::RectTransform::Of(go);
    return go;
}

platform::ui::Label& DeckLabel(platform::engine::World& world, GameObject& parent, Vector2 size, float fontSize) {
    GameObject& go = DeckChild(world, parent, "Label");
    platform::ui::RectTransform::Of(go).SetSizeDelta(size);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    return label;
}

// Carries the face's place in the pool, which is also the card's index in cards_ because UISet
// fills the faces in order. The index stays valid when the face is bound to another card.
class FaceTap final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    FaceTap(UICardView& view, size_t index) : view_(view), index_(index) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { view_.Pick(index_); }

private:
    UICardView& view_;
    size_t index_;
};

class CloseTap final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit CloseTap(UICardView& view) : view_(view) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { view_.Cancel(); }

private:
    UICardView& view_;
};

}  // namespace

UICardView& UICardView::Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas) {
    GameObject& go = world.CreateGameObject("UICardView");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kDeckScreenWidth, kDeckScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& view = go.AddComponent<UICardView>();
    view.makeFace_ = std::move(makeFace);
    view.atlas_ = atlas;
    // UISet relies on the objects made here, such as contents_, scroll_ and message_, and does not
    // check them for null.
    view.Build();
    go.SetActive(false);
    return view;
}

void UICardView::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();

    GameObject& backdrop = DeckChild(world, self, "Backdrop");
    auto& backRect = platform::ui::RectTransform::Of(backdrop);
    backRect.SetAnchors({0, 0}, {1, 1});
    backRect.SetOffsetMin({0, 0});
    backRect.SetOffsetMax({0, 0});
    backdrop.AddComponent<platform::ui::Image>().SetColor(kDeckBackdrop);

    GameObject& scroll = DeckChild(world, self, "Scroll");
    auto& viewport = platform::ui::RectTransform::Of(scroll);
    viewport.SetAnchors({0, 0}, {1, 1});
    // The viewport leaves out the two bars, so its height is the screen's less TopBar and
    // BottomBar. UISet computes the same height for the content's minimum; the two must change
    // together.
    viewport.SetOffsetMin({0, BottomBar});
    viewport.SetOffsetMax({0, -TopBar});
    scroll.AddComponent<platform::ui::Image>().SetColor(kDeckBackdrop);  // takes the drags
    scroll.AddComponent<platform::ui::RectMask2D>();
    scroll_ = &scroll.AddComponent<platform::ui::ScrollRect>();
    scroll_->horizontal = false;
    scroll_->vertical = true;
    GameObject& contents = DeckChild(world, scroll, "Contents");
    contents_ = &platform::ui::RectTransform::Of(contents);
    // Anchored and pivoted at the top centre, the content grows downwards, which is why UISet
    // gives the cards negative y positions.
    contents_->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    contents_->SetPivot({0.5f, 1.0f});
    contents_->SetSizeDelta({kDeckScreenWidth, kDeckScreenHeight - TopBar - BottomBar});
    scroll_->SetContent(contents_);
    scroll_->SetViewport(&viewport);

    GameObject& message = DeckChild(world, self, "Message");
    auto& messageRect = platform::ui::RectTransform::Of(message);
    messageRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    messageRect.SetSizeDelta({760, 110});
    messageRect.SetAnchoredPosition({-110, -TopBar * 0.5f});
    message_ = &DeckLabel(world, message, {760, 110}, 52);
    message_->SetBold(true);
    message_->SetColor(kMessageText);
    messageBox_ = &message;

    GameObject& close = DeckChild(world, self, "Close");
    auto& closeRect = platform::ui::RectTransform::Of(close);
    closeRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    closeRect.SetSizeDelta({360, 120});
    closeRect.SetAnchoredPosition({0, BottomBar * 0.5f});
    close.AddComponent<platform::ui::Image>().SetColor(kDeckPlate);
    close.AddComponent<CloseTap>(*this);
    DeckLabel(world, close, {340, 110}, 44).SetText(text::Localize(CloseKey));
    close_ = &close;
}

// Returns the pooled face for a card index, creating faces up to it when needed. Faces are not
// destroyed between showings, so a reused one still carries its tap component and its CardView.
CardView& UICardView::Face(size_t index) {
    while (faces_.size() <= index) {
        GameObject* go = makeFace_ ? makeFace_(contents_->GetGameObject()) : nullptr;
        if (!go) go = &GetWorld().CreateGameObject("Card", &contents_->GetGameObject());
        // The size before the push is the new face's own index, so the tap must be added before
        // the face joins the pool.
        go->AddComponent<FaceTap>(*this, faces_.size());
        faces_.push_back(go);
    }
    GameObject& go = *faces_[index];
    CardView* view = go.GetComponent<CardView>();
    if (!view) view = &go.AddComponent<CardView>();
    return *view;
}

void UICardView::UISet(const std::vector<domain::Card*>& cards, const std::vector<int32_t>& enhances, const std::string& message,
                       domain::IBattleContext* context) {
    OnCancel = nullptr;
    OnSelectResultCard = nullptr;
    cards_.clear();
    // Null cards are left out, so Pick and FindCardIndex count places in this filtered list and
    // not in the caller's.
    for (domain::Card* card : cards)
        if (card) cards_.push_back(card);
    for (GameObject* face : faces_) face->SetActive(false);
    const size_t n = cards_.size();
    // Rounds up, so one card beyond a full row opens another row, and an empty list gives none.
    const size_t rows = (n + Columns - 1) / Columns;
    // rows is unsigned: without the zero case, rows - 1 would wrap round to a huge number.
    const float gridHeight = rows == 0 ? 0.0f : CardHeight * static_cast<float>(rows) + Spacing * static_cast<float>(rows - 1);
    const float viewportHeight = kDeckScreenHeight - TopBar - BottomBar;
    // The content is at least as tall as the viewport, so a short grid stays at the top; a taller
    // one adds PaddingVertical above and below.
    contents_->SetSizeDelta({kDeckScreenWidth, std::max(viewportHeight, gridHeight + PaddingVertical * 2.0f)});
    const float rowWidth = CardWidth * Columns + Spacing * (Columns - 1);
    for (size_t i = 0; i < n; ++i) {
        CardView& view = Face(i);
        GameObject& go = view.GetGameObject();
        go.SetActive(true);
        auto& rt = platform::ui::RectTransform::Of(go);
        rt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta({CardWidth, CardHeight});
        const auto column = static_cast<float>(i % Columns);
        const auto row = static_cast<float>(i / Columns);
        // Columns are measured from the left edge of a full row, so a short last row stays aligned
        // left. The first card's centre lies PaddingVertical plus half a card below the top.
        rt.SetAnchoredPosition({-rowWidth * 0.5f + CardWidth * 0.5f + (CardWidth + Spacing) * column,
                                -(PaddingVertical + CardHeight * 0.5f + (CardHeight + Spacing) * row)});
        // Cards beyond the end of enhances use their own level; ShowDeckAsync passes an empty
        // list, so this holds for its whole deck.
        const int32_t enhance = i < enhances.size() ? enhances[i] : cards_[i]->Enhance();
        view.Initialize(std::make_unique<CardViewModel>(*cards_[i], enhance, atlas_, context));
    }
    shownCount_ = n;
    // An empty list hides the scroll area, while the message and the close button remain usable.
    scroll_->GetGameObject().SetActive(n > 0);
    // Scrolling left over from the last showing is stopped before the jump to the top (1 is the
    // top), or it could carry the new list away.
    scroll_->StopMovement();
    scroll_->SetVerticalNormalizedPosition(1.0f);
    message_->SetText(message);
    messageBox_->SetActive(!message.empty());
    GetGameObject().SetActive(true);
}

// Returns false without touching the viewer when the run has no initialised user data, and true
// once the viewer has been shown and hidden again.
platform::async::Task<bool> UICardView::ShowDeckAsync(run::RunController& run, platform::async::CancellationToken ct) {
    const run::GameUserData* data = run.Context().GameUserData();
    if (!data || !data->IsInitialized()) co_return false;
    // The list of pointers is copied, so its size and order stay fixed for this showing even if
    // the deck's own list changes.
    const std::vector<domain::Card*> deck = data->Cards();
    UISet(deck, {}, text::LocalizeFormat(DeckMessageKey, static_cast<int32_t>(deck.size())), &run.Context());
    // A cancelled wait (the scene goes) closes the viewer.
    struct Close {
        UICardView& view;
        // After an ordinary close this runs Hide a second time. It calls no callback, so a wait
        // that is cut short does not report a cancel.
        ~Close() { view.Hide(); }
    } close{*this};
    while (Shown()) {
        auto frame = platform::async::NextFrame(ct);
        co_await frame;
    }
    co_return true;
}

// Hides first and calls back afterwards, so the callback may open the viewer again without having
// it closed behind it. OnSelectResultCard stays set, but Pick ignores taps while hidden and the
// next UISet clears it.
void UICardView::Cancel() {
    std::function<void()> onCancel = std::move(OnCancel);
    OnCancel = nullptr;
    Hide();
    if (onCancel) onCancel();
}

// Reports one pick per handler: it is cleared before the call, so a second tap does nothing until
// a new one is set, which the handler itself may do. The viewer stays open, and closing it is left
// to the handler.
void UICardView::Pick(size_t index) {
    if (!Shown() || index >= shownCount_ || index >= cards_.size()) return;
    std::function<void(domain::Card&)> onPick = std::move(OnSelectResultCard);
    OnSelectResultCard = nullptr;
    if (onPick) onPick(*cards_[index]);
}

// Closes silently: unlike Cancel it drops both callbacks without calling them.
void UICardView::Close() {
    OnCancel = nullptr;
    OnSelectResultCard = nullptr;
    Hide();
}

void UICardView::Hide() {
    // A closed viewer lets go of its cards: a face left bound would go on reading its card's
    // description in the battles to come, which the run without a window never does.
    for (GameObject* face : faces_)
        if (CardView* view = face->GetComponent<CardView>()) view->Deinitialize();
    GetGameObject().SetActive(false);
}

bool UICardView::Shown() const { return GetGameObject().ActiveSelf(); }

// Gives the index that Pick takes, or -1 for an empty or unknown code. Of several cards with the
// same code the first is found. Hide keeps cards_, so the answer refers to the last list set, even
// after closing.
int32_t UICardView::FindCardIndex(std::string_view code) const {
    if (code.empty()) return -1;
    for (size_t i = 0; i < cards_.size(); ++i)
        if (std::string_view(cards_[i]->CodeName()) == code) return static_cast<int32_t>(i);
    return -1;
}

const std::string& UICardView::Message() const { return message_->Text(); }

// The full height of the scrolled content, which is never below the viewport's height once UISet
// has run.
float UICardView::ContentHeight() const { return contents_->SizeDelta().y; }

}  // namespace cb::ingame
