/*
 * Shows a card offer session as a row of cells and turns clicks into calls on that session. UISet
 * opens the session, and Sync brings the screen in line with it: an ended session finishes the
 * popup, a changed pick number replaces the row. Confirming and skipping both lead back to Sync.
 * Cells are made asynchronously, and spawnVersion_ tells a suspended SpawnCards that its row has
 * been given up. Construct has to come before UISet, since no cell is made without assets and
 * atlas.
 */
#include "ingame/picks/UICardSelect.h"

#include <algorithm>
#include <string_view>

#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/FindNamed.h"
#include "ingame/picks/SelectCard.h"
#include "managers/assets/IAddressableService.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

void UICardSelect::Initialize() {
    UIPopup::Initialize();
    platform::engine::GameObject& root = GetGameObject();
    cardsParent_ = FindNamed(root, "Cards");
    if (cardsParent_) {
        // The whole row is hidden and shown through one alpha value, so a group is added when the
        // prefab has none.
        cardsGroup_ = cardsParent_->GetComponent<platform::ui::CanvasGroup>();
        if (!cardsGroup_) cardsGroup_ = &cardsParent_->AddComponent<platform::ui::CanvasGroup>();
    }
    noticeLabel_ = FindNamedComponent<platform::ui::Label>(root, "Notice");
    close_ = FindNamedComponent<ui::UIButton>(root, "Close");
    fade_ = FindNamedComponent<ui::UIButton>(root, "Fade");
    if (close_) close_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { Next(); }));
    if (fade_) fade_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { DeselectAll(); }));
    if (noticeLabel_) noticeLabel_->SetText("");
}

void UICardSelect::OpenUISet(ui::CanvasOrderType layer) {
    UIPopup::OpenUISet(layer);
    // The reveal plays once per opening, with the first finished row; rows of later picks appear
    // without it.
    openPlayed_ = false;
}

void UICardSelect::ClosePopupUI() {
    // Raised so that a SpawnCards still waiting for a cell destroys it on waking instead of adding
    // it to a closed popup.
    ++spawnVersion_;
    Clear();
    UIPopup::ClosePopupUI();
}

void UICardSelect::Construct(managers::IAddressableService* assets, managers::IAtlasService* atlas, TextLookup text) {
    assets_ = assets;
    atlas_ = atlas;
    text_ = std::move(text);
}

void UICardSelect::UISet(int32_t count, const domain::CardPickOptions& options) {
    session_ = std::make_unique<run::CardOfferSession>(sources_);
    // Resets the screen state and attaches Picked before the session opens, so a card picked
    // during the opening is still reported.
    Open();
    session_->Open(count, options);
    Sync();
}

void UICardSelect::UISet(domain::CardPool fixedCards, bool cancelable) {
    // A fixed offer is drawn from nothing: it reads none of the run's streams.
    session_ = std::make_unique<run::CardOfferSession>(run::CardOfferSources{});
    Open();
    session_->OpenFixed(std::move(fixedCards), cancelable);
    Sync();
}

void UICardSelect::Open() {
    exited_ = false;
    // Stands for no row shown yet, which makes the next Sync spawn one for the current pick.
    shownPick_ = -1;
    notice_.clear();
    if (noticeLabel_) noticeLabel_->SetText("");
    session_->Picked = [this](const domain::Card& card) {
        // A copy: the listener may let go of the popup's handlers while it runs.
        const std::function<void(const domain::Card&)> picked = OnSelectResultCard;
        if (picked) picked(card);
    };
}

void UICardSelect::Sync() {
    if (!session_ || exited_) return;
    // Tested before anything is shown: a session that ended while it was being opened closes the
    // popup without spawning a row.
    if (session_->Ended()) {
        Finish();
        return;
    }
    if (close_) close_->GetGameObject().SetActive(session_->Cancelable());
    // While the pick number stays the same, the row and its selection are left alone.
    if (session_->CurrentPick() != shownPick_) Show();
}

void UICardSelect::Show() {
    Clear();
    shownPick_ = session_->CurrentPick();
    rowReady_ = false;
    // Cells arrive one by one and without their final place, so the row stays invisible until
    // SpawnCards has laid it out.
    if (cardsGroup_) cardsGroup_->SetAlpha(0.0f);
    // SpawnCards takes the offer by value, so it keeps its own list of cards even if the session
    // moves on while it is suspended.
    core::TaskExtensions::FireAndLog(SpawnCards(++spawnVersion_, session_->Offer()));
}

void UICardSelect::Finish() {
    // Set before the listener runs, so that a call back into Sync from there returns at once
    // instead of finishing a second time.
    exited_ = true;
    ++spawnVersion_;
    Clear();
    // Copied because CardSelectCase::OnSelectExit clears the popup's OnExit from inside this very
    // call.
    const std::function<void()> exit = OnExit;
    if (exit) exit();
    ClosePopupUI();
}

void UICardSelect::Clear() {
    selected_ = nullptr;
    rowReady_ = false;
    for (SelectCard* card : cards_) {
        // The callbacks are cut first, so a late click on a cell being removed no longer reaches
        // the popup.
        card->OnClickCard = nullptr;
        card->OnSelectCard = nullptr;
        platform::engine::GameObject& cell = card->Slot().GetGameObject();
        cell.SetActive(false);
        if (assets_) assets_->Destroy(&cell);
    }
    cards_.clear();
}

void UICardSelect::ShowNotice(const char* key, const char* fallback) {
    // Without a lookup, or when it has no text for the key, the fallback is shown. The log gets
    // the fallback in either case.
    std::optional<std::string> text = text_ ? text_(key) : std::nullopt;
    notice_ = text ? *text : fallback;
    if (noticeLabel_) noticeLabel_->SetText(notice_);
    log::Info(std::string("[UICardSelect] refused: ") + fallback);
}

void UICardSelect::Next() {
    if (!session_ || session_->Ended() || exited_) {
        ShowNotice(NoPicksLeftKey, "No picks are left.");
        return;
    }
    if (!session_->Skip()) {
        ShowNotice(CannotSkipKey, "This pick cannot be skipped.");
        return;
    }
    Sync();
}

void UICardSelect::OnClickCard(SelectCard& card) {
    // At most one card is raised at a time. Clicking the selected card again leaves it selected;
    // the "Fade" button is what lowers it through DeselectAll.
    if (selected_ && selected_ != &card) selected_->SetSelected(false);
    selected_ = &card;
    card.SetSelected(true);
}

void UICardSelect::DeselectAll() {
    if (selected_) selected_->SetSelected(false);
    selected_ = nullptr;
}

void UICardSelect::OnSelectCard(const domain::Card& card) {
    if (!session_ || session_->Ended() || exited_) {
        ShowNotice(NoPicksLeftKey, "No picks are left.");
        return;
    }
    const domain::CardPool& offer = session_->Offer();
    // Matched by address and not by code, so equal cards held as separate objects stay apart. The
    // position found is what Confirm takes: the third card of the offer gives 2.
    const auto it = std::find_if(offer.begin(), offer.end(), [&card](const domain::CardPtr& c) { return c.get() == &card; });
    // A cell of a row already replaced (its pick is over).
    if (it == offer.end()) {
        ShowNotice(NoPicksLeftKey, "No picks are left.");
        return;
    }
    (void)session_->Confirm(static_cast<size_t>(it - offer.begin()));
    Sync();
}

platform::async::Task<void> UICardSelect::SpawnCards(int32_t version, domain::CardPool offer) {
    const std::vector<std::string>* hints = sources_.HintCardCodes;
    for (const domain::CardPtr& card : offer) {
        // The steps after the loop still run, so the row counts as ready even with no cells in it.
        if (!assets_ || !atlas_) break;
        platform::engine::GameObject* cell = co_await assets_->InstantiateAsync(SlotAddress, cardsParent_, false, DestroyToken());
        // A different version after the wait means that the row was replaced or the popup closed
        // meanwhile. This cell is not in cards_ yet, so Clear could not remove it and it has to be
        // destroyed here.
        if (version != spawnVersion_) {
            if (cell) assets_->Destroy(cell);
            co_return;
        }
        SelectCardSlot* slot = cell ? cell->GetComponent<SelectCardSlot>() : nullptr;
        // A cell that cannot be made is skipped and the row comes out shorter than the offer.
        // Picks stay correct, since OnSelectCard looks the card up in the offer and does not use
        // its place in the row.
        if (!slot) {
            log::Error("[UICardSelect] the card cell \"" + std::string(SlotAddress) + "\" could not be made");
            if (cell) assets_->Destroy(cell);
            continue;
        }
        const std::string code(std::string_view(card->CodeName()));
        cell->SetName(code);
        platform::engine::GameObject* faceObject = co_await assets_->InstantiateAsync(CardViewAddress, slot->CardParent(), false, DestroyToken());
        if (version != spawnVersion_) {
            assets_->Destroy(cell);
            co_return;
        }
        CardView* face = faceObject ? faceObject->GetComponent<CardView>() : nullptr;
        if (!face) {
            log::Error("[UICardSelect] the card face \"" + std::string(CardViewAddress) + "\" could not be made");
            assets_->Destroy(cell);
            continue;
        }
        // Set before the model is handed over, because SelectCard::BindTo takes the face from the
        // slot.
        slot->SetCardView(face);
        face->ResetContainerState();
        // The model only reads the card: an offer's card is the deck definition's and stays it.
        auto model = std::make_unique<SelectCard>(const_cast<domain::Card&>(*card), card->Enhance(), atlas_, *slot);
        // The face receives ownership of the model on the next line; cards_ keeps only this plain
        // pointer, which must be dropped together with the cell.
        SelectCard* cellModel = model.get();
        face->Initialize(std::move(model));
        cellModel->OnClickCard = [this](SelectCard& c) { OnClickCard(c); };
        cellModel->OnSelectCard = [this](const domain::Card& c) { OnSelectCard(c); };
        slot->SetDungeonHintCard(hints && std::find(hints->begin(), hints->end(), code) != hints->end());
        cards_.push_back(cellModel);
    }
    ApplyLayout();
    if (cardsGroup_) cardsGroup_->SetAlpha(1.0f);
    rowReady_ = true;
    if (!openPlayed_) {
        openPlayed_ = true;
        RevealContent();
    }
}

void UICardSelect::ApplyLayout() {
    if (cards_.empty()) return;
    platform::engine::GameObject& first = cards_.front()->Slot().GetGameObject();
    // The first cell's width stands for all of them, multiplied by the scale that each cell is
    // given below.
    const float w = platform::ui::RectTransform::Of(first).GetRect().width * CardScale;
    const auto n = static_cast<float>(cards_.size());
    // The row is centred on its parent.
    const float left = w / 2.0f - (n * w + (n - 1.0f) * Spacing) / 2.0f;
    for (size_t i = 0; i < cards_.size(); ++i) {
        platform::engine::GameObject& cell = cards_[i]->Slot().GetGameObject();
        cell.GetTransform().SetLocalScale({CardScale, CardScale, CardScale});
        // Cards beyond the end of the offset table sit at height 0.
        const float y = i < VerticalOffsets.size() ? VerticalOffsets[i] : 0.0f;
        platform::ui::RectTransform::Of(cell).SetAnchoredPosition({left + static_cast<float>(i) * (w + Spacing), y});
    }
}

}  // namespace cb::ingame
