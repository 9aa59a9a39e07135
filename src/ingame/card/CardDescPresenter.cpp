/*
 * Turns a card's extra infos into bubble rows and runs the asynchronous show that fills pooled
 * views with them. Everything works on one shared PresenterState: Show hides the old stack,
 * records the anchor and the side order, and starts a coroutine that carries its own generation
 * number. Once the pools are large enough, that coroutine fills the view lists, lays out the stack
 * and then plays the intros. UpdatePosition runs the same layout again later, and Hide empties the
 * state before it tells subscribers.
 */
#include "ingame/card/CardDescPresenter.h"

#include <algorithm>
#include <string>

#include "core/pool/IconSprite.h"
#include "domain/card/Card.h"
#include "domain/card/CardExtraInfo.h"
#include "ingame/card/CardSpeachView.h"
#include "platform/async/Task.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/OverlayHost.h"
#include "ui/speach/SpeachView.h"

namespace cb::ingame {

namespace {

// The lists views and live run in parallel: they are filled together and cleared together, so an
// empty views means that no bubble is up.
struct PresenterState {
    std::vector<ui::SpeachViewBase*> views;
    std::vector<platform::engine::Ref<ui::SpeachViewBase>> live;  // the same views, to skip destroyed ones
    std::vector<Subscription> closeHandlers;
    // The side the first bubble took in the latest layout, imposed on the rest of the stack.
    ui::SpeachDirection lockedDirection = ui::SpeachDirection::Up;
    platform::engine::Ref<platform::ui::RectTransform> anchor;
    // Only compared, never dereferenced, so HideIfAnchor still recognises the anchor after its
    // object is destroyed and the reference above yields null.
    const platform::ui::RectTransform* anchorIdentity = nullptr;
    std::vector<ui::SpeachDirection> placement;
    int32_t generation = 0;
    Event<> hidden;
};

PresenterState& State() {
    static PresenterState state;
    return state;
}

struct Overlay {
    ui::OverlayHost* host = nullptr;
    const ui::UIOverlayConfig* config = nullptr;
};

Overlay OverlayOfService() {
    ui::IUIService* service = ui::UIServiceAccess::Get();
    if (!service) return {};
    return {service->Overlay(), service->OverlayConfig()};
}

// The rows come by value because the coroutine outlives the Show call that started it. The layout
// comes as a function pointer because LayoutStack is private and this free function cannot name
// it.
platform::async::Task<void> ShowAsync(std::vector<ui::SpeachRow> rows, managers::IAtlasService* atlas, int32_t generation,
                            void (*layout)()) {
    const Overlay overlay = OverlayOfService();
    if (!overlay.host || !overlay.config) {
        log::Error("[CardDescPresenter] the overlay host or its configuration is not ready; check the wiring of the "
                   "scene's dependency-injection scope");
        co_return;
    }
    int textCount = 0, cardCount = 0;
    // Raises one of the two counters per row: text, card, text gives textCount 2 and cardCount 1.
    for (const ui::SpeachRow& row : rows) ++(row.IsCard() ? cardCount : textCount);
    PresenterState& s = State();
    // A growth already running for an earlier show may aim at fewer bubbles: grow again while
    // the pool is short and still growing.
    for (const auto& [reference, needed] : {std::pair{&overlay.config->SpeachRef, textCount},
                                            std::pair{&overlay.config->CardSpeachRef, cardCount}}) {
        // Example with 4 needed and 2 in the pool: if an earlier growth stops at 3, then 3 < 4 and
        // 3 > 2, so another pass runs. A pass that adds nothing ends the loop, which would
        // otherwise never finish for a pool that cannot grow; the size check below then reports
        // it.
        size_t had = 0;
        do {
            had = overlay.host->Pool(*reference).size();
            co_await overlay.host->EnsurePoolAsync(*reference, needed);
            // Another Show or Hide may have run during the wait. Leaving before any view is
            // touched keeps an outdated show from writing into the state of a newer one.
            if (s.generation != generation) co_return;
        } while (static_cast<int>(overlay.host->Pool(*reference).size()) < needed && overlay.host->Pool(*reference).size() > had);
    }
    const auto texts = overlay.host->PoolOf<ui::SpeachView>(overlay.config->SpeachRef);
    const auto cards = overlay.host->PoolOf<CardSpeachView>(overlay.config->CardSpeachRef);
    if (static_cast<int>(texts.size()) < textCount || static_cast<int>(cards.size()) < cardCount) {
        log::Error("[CardDescPresenter] 말풍선 풀 부족 (text " + std::to_string(texts.size()) + "/" + std::to_string(textCount) +
                   ", card " + std::to_string(cards.size()) + "/" + std::to_string(cardCount) + ")");
        co_return;
    }
    // Separate indexes draw from two pools while views keeps the row order: text, card, text takes
    // texts[0], cards[0], texts[1].
    size_t nextText = 0, nextCard = 0;
    for (const ui::SpeachRow& row : rows) {
        ui::SpeachViewBase* view = nullptr;
        if (row.IsCard()) {
            CardSpeachView* bubble = cards[nextCard++];
            bubble->SetContent(row.Card.get(), row.Card->Enhance(), atlas);
            view = bubble;
        } else {
            ui::SpeachView* bubble = texts[nextText++];
            bubble->SetContent(row, false);
            view = bubble;
        }
        s.views.push_back(view);
        s.live.emplace_back(view);
    }
    // Has to follow the loop above, since the side is chosen from the total height and that needs
    // every bubble's content.
    layout();
    for (ui::SpeachViewBase* view : s.views) {
        // Closing any one bubble closes the whole group. The subscriptions are kept so that Hide
        // can drop them before the pooled views are used again.
        s.closeHandlers.push_back(view->OnCloseRequested.Subscribe([] { CardDescPresenter::Hide(); }));
        view->PlayIntro();
    }
}

}  // namespace

std::vector<ui::SpeachRow> CardDescPresenter::BuildRows(const domain::Card& card) {
    std::vector<ui::SpeachRow> rows;
    for (const domain::CardExtraInfo& info : card.ExtraInfos()) {
        if (info.Type() == domain::CardExtraInfoType::Card) {
            if (info.Card()) rows.push_back(ui::SpeachRow::ForCard(info.Card()));
            // An info of type Card without a card yields no row at all; it does not fall back to a
            // text row.
            continue;
        }
        if (info.GetDescription().empty()) continue;
        std::optional<platform::ui::Sprite> icon;
        // The buff's icon by its atlas: a bare name is no sprite the drawing can find.
        if (const auto sprite = info.GetIcon()) icon = platform::ui::Sprite{core::IconSpriteAddress(*sprite), {}};
        rows.emplace_back(std::move(icon), info.GetDisplayName(), info.GetDescription());
    }
    return rows;
}

void CardDescPresenter::Show(const domain::Card& card, const platform::ui::RectTransform* anchor,
                             std::span<const ui::SpeachDirection> order, managers::IAtlasService* atlas) {
    Show(BuildRows(card), anchor, order, atlas);
}

void CardDescPresenter::Show(std::vector<ui::SpeachRow> rows, const platform::ui::RectTransform* anchor,
                             std::span<const ui::SpeachDirection> order, managers::IAtlasService* atlas) {
    // Comes before the checks, so a call with no rows or no anchor still closes the previous stack
    // and raises OnHidden.
    Hide();
    if (rows.empty()) return;
    if (!anchor) {
        log::Error("CardDescPresenter.Show: anchor is null");
        return;
    }
    PresenterState& s = State();
    s.anchor = platform::engine::Ref<platform::ui::RectTransform>(const_cast<platform::ui::RectTransform*>(anchor));
    s.anchorIdentity = anchor;
    // Copied because a span does not own its elements, and each later layout reads the order
    // again.
    s.placement.assign(order.begin(), order.end());
    // Hide has already raised the generation once, so from 4 this show runs as 6, and a load
    // started as 4 stops at its next check.
    ShowAsync(std::move(rows), atlas, ++s.generation, &CardDescPresenter::LayoutStack).Forget();
}

void CardDescPresenter::Hide() {
    PresenterState& s = State();
    ++s.generation;
    s.closeHandlers.clear();
    // Forgotten before hiding: a card bubble releasing its face may come back here.
    const std::vector<platform::engine::Ref<ui::SpeachViewBase>> shown = std::move(s.live);
    // A moved-from vector is valid but not guaranteed to be empty, so it is cleared explicitly.
    s.live.clear();
    s.views.clear();
    s.anchor.Reset();
    s.anchorIdentity = nullptr;
    // Walks the local list, so a nested Hide finds nothing left to hide and cannot recurse through
    // the same bubbles.
    for (const auto& ref : shown)
        if (ui::SpeachViewBase* view = ref.Get()) view->Hide();
    s.hidden.Raise();
}

// Lets an owner close its own bubbles without closing a stack that has since moved to another
// anchor. The null test matters because the identity is null while nothing is shown.
void CardDescPresenter::HideIfAnchor(const platform::ui::RectTransform* anchor) {
    if (anchor && anchor == State().anchorIdentity) Hide();
}

void CardDescPresenter::UpdatePosition() {
    PresenterState& s = State();
    // Also true while a show is still loading; that show calls the layout itself once its bubbles
    // are filled.
    if (s.views.empty()) return;
    // A destroyed bubble cannot be placed: the stack ends as with a destroyed anchor.
    const bool bubbleGone = std::any_of(s.live.begin(), s.live.end(), [](const auto& ref) { return !ref; });
    if (!s.anchor || bubbleGone) {
        Hide();
        return;
    }
    LayoutStack();
}

void CardDescPresenter::LayoutStack() {
    PresenterState& s = State();
    const platform::ui::RectTransform* anchor = s.anchor.Get();
    if (s.views.empty() || !anchor) return;
    const float g = s.views.front()->ScreenGap();
    // Heights 100, 80 and 60 with a gap of 10 give a total of 260 and offsets of 0, 110 and 200.
    // The empty check above keeps size() - 1 from wrapping around.
    float total = g * static_cast<float>(s.views.size() - 1);
    for (const ui::SpeachViewBase* view : s.views) total += view->MeasuredScreenHeight();
    float before = 0;
    for (size_t i = 0; i < s.views.size(); ++i) {
        ui::SpeachViewBase& view = *s.views[i];
        // The first bubble tries the whole order against the total height; the others get its
        // answer as their only choice, so the stack cannot split across sides. Each layout chooses
        // afresh, so a moved anchor can change the side.
        if (i == 0) s.lockedDirection = view.Place(anchor, s.placement, 0, total);
        else view.Place(anchor, std::span(&s.lockedDirection, 1), before, total);
        before += view.MeasuredScreenHeight() + g;
    }
}

float CardDescPresenter::GetHandCardScreenX(const domain::Card& card, float screenWidth) {
    const float half = screenWidth / 2;
    const auto rows = BuildRows(card);
    if (rows.empty()) return half;
    const Overlay overlay = OverlayOfService();
    if (!overlay.host || !overlay.config) return half;
    bool anyText = false;
    // A single text row is enough to measure a text bubble; a card bubble is measured only when
    // all rows are cards.
    for (const ui::SpeachRow& row : rows) anyText = anyText || !row.IsCard();
    const ui::SpeachViewBase* measured = nullptr;
    if (anyText) {
        const auto pool = overlay.host->PoolOf<ui::SpeachView>(overlay.config->SpeachRef);
        if (!pool.empty()) measured = pool.front();
    } else {
        const auto pool = overlay.host->PoolOf<CardSpeachView>(overlay.config->CardSpeachRef);
        if (!pool.empty()) measured = pool.front();
    }
    if (!measured) return half;
    const float w = measured->MeasuredScreenWidth();
    if (w <= 0) return half;
    // With a screen of 1920, a gap of 20 and a bubble of 300 this gives 800 instead of the middle
    // at 960: the card gives way by half of gap plus bubble.
    return (screenWidth - measured->ScreenGap() - w) / 2;
}

Event<>& CardDescPresenter::OnHidden() { return State().hidden; }
// Refers to the presenter's own list, which the next Hide empties.
const std::vector<ui::SpeachViewBase*>& CardDescPresenter::Views() { return State().views; }
const platform::ui::RectTransform* CardDescPresenter::Anchor() { return State().anchor.Get(); }
int32_t CardDescPresenter::Generation() { return State().generation; }

// Drops the references without hiding any bubble or raising OnHidden.
void CardDescPresenter::ResetStatics() {
    PresenterState& s = State();
    s.closeHandlers.clear();
    s.views.clear();
    s.live.clear();
    s.anchor.Reset();
    s.anchorIdentity = nullptr;
    s.placement.clear();
    s.hidden.Clear();
    s.generation = 0;
}

// The state is a process-wide static, so without this hook it would carry handlers and references
// over from an earlier start.
void CardDescPresenter::InstallStartupHook(platform::engine::World& world) {
    world.Hooks().Register(platform::engine::StartupStage::SubsystemRegistration, "CardDescPresenter.ResetStatics",
                           [](platform::engine::World&) { ResetStatics(); });
}

}  // namespace cb::ingame
