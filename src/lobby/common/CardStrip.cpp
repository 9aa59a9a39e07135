/*
 * Builds a row of card faces from card codes and sizes its content by hand. Set raises setVersion_
 * and starts BuildAsync, which removes the old faces, resolves and sorts the cards, then awaits
 * one face at a time; after each await it checks the token first and the version second. shown_
 * and views_ grow in step, so the index held by a click subscription fits both until DestroyViews
 * empties them together with clicks_. ApplyContentWidth comes after the spawn loop because it
 * needs the number of faces and the first face's width.
 */
#include "lobby/common/CardStrip.h"

#include <algorithm>
#include <utility>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "managers/assets/IAddressableService.h"
#include "managers/sound/ISoundService.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby {

void CardStripCell::SetLocked(bool locked) {
    if (!lockBinder_) {
        log::Error("[CardStripCell] _lockBinder 미배선 — 잠금 표시 불가. " + GetGameObject().Name());
        return;
    }
    lockBinder_->SetState(locked ? STATE_LOCK : STATE_UNLOCK);
}

int CardStrip::CategoryRank(tables::CardCategory category) {
    switch (category) {
        case tables::CardCategory::Normal: return 0;
        case tables::CardCategory::Rare: return 1;
        case tables::CardCategory::Hero: return 2;
        case tables::CardCategory::Special: return 3;
        default: return 4;
    }
}

// With faces 100 wide at scale 0.64, n = 5, paddings of 10 and 10 and spacing 8, the need is 320 +
// 20 + 32 = 372: a viewport of 300 gives 372, one of 400 gives 400. Five faces have four gaps,
// hence n - 1, and the n < 1 guard keeps an empty row from counting a negative gap.
float CardStrip::ContentWidth(float viewportWidth, float faceWidth, float scale, int n, float paddingLeft, float paddingRight, float spacing) {
    const float w = faceWidth * scale;
    const float needed = w <= 0 || n < 1 ? 0 : w * static_cast<float>(n) + paddingLeft + paddingRight + spacing * static_cast<float>(n - 1);
    return std::max(viewportWidth, needed);
}

void CardStrip::Set(std::vector<CardStripEntry> entries) {
    // Raised before the build starts, so a build still waiting for a face finds a different
    // version when it resumes.
    const int32_t version = ++setVersion_;
    core::TaskExtensions::FireAndLog(BuildAsync(std::move(entries), version, destroyed_.Token()), "Set", __FILE__, __LINE__);
}

// The subscriptions go first, so no tap arrives while the list is taken apart. Each Shown owns the
// card its face is bound to, so the faces are deinitialized before clear() frees those cards.
void CardStrip::DestroyViews() {
    clicks_.Clear();
    for (Shown& shown : shown_) {
        shown.View->Deinitialize();
        if (addressable_) addressable_->Destroy(&shown.View->GetGameObject());
    }
    shown_.clear();
    views_.clear();
}

platform::async::Task<void> CardStrip::BuildAsync(std::vector<CardStripEntry> entries, int32_t version, platform::async::CancellationToken token) {
    if (!scroll_) scroll_ = GetGameObject().GetComponent<platform::ui::ScrollRect>();
    if (!content_) {
        log::Error("[CardStrip] _content 미배선 — 카드를 담을 Content를 연결하세요. 스폰·폭 계산 불가.");
        co_return;
    }
    // Only reported: the faces are still spawned, but ApplyContentWidth then returns early and
    // leaves the content's width as it is.
    if (!viewport_) log::Error("[CardStrip] _viewport 미배선 — Content 폭의 하한(뷰포트 폭)을 못 구해 가운데 정렬이 깨진다.");
    // Looked up and checked once per strip, so a later Set does not repeat these errors. A null
    // layout_ counts as zero padding and spacing.
    if (!layoutChecked_) {
        layoutChecked_ = true;
        layout_ = content_->GetGameObject().GetComponent<platform::ui::HorizontalLayoutGroup>();
        if (!layout_) log::Error("[CardStrip] Content에 HorizontalLayoutGroup 없음 — padding·spacing을 0으로 계산.");
        if (layout_ && (!layout_->childScaleWidth || !layout_->childScaleHeight))
            log::Error("[CardStrip] HorizontalLayoutGroup이 자식 스케일을 쓰지 않음 — _cardScale이 간격에 반영되지 않는다.");
        if (content_->GetGameObject().GetComponent<platform::ui::ContentSizeFitter>())
            log::Error("[CardStrip] Content에 ContentSizeFitter 있음 — 폭은 CardStrip이 직접 정한다. 제거하세요.");
    }
    // Both lists are emptied before the first await, so the new faces are indexed from 0.
    DestroyViews();
    if (emptyNotice_) emptyNotice_->SetActive(false);

    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    struct Resolved {
        std::shared_ptr<const domain::Card> Card;
        bool Unlocked;
        std::string Message;
    };
    std::vector<Resolved> resolved;
    for (const CardStripEntry& entry : entries) {
        // Without a current catalog every code fails here, and the build ends with no faces and
        // the empty notice shown.
        auto card = lookup ? lookup->CardObject(entry.CardCode) : nullptr;
        if (!card) {
            log::Warning("[CardStrip] 카드 '" + entry.CardCode + "' 조회 실패 — 저작된 코드가 Card 시트에 없음. 건너뜀.");
            continue;
        }
        resolved.push_back({std::move(card), entry.Unlocked, entry.LockMessage.value_or("")});
    }
    std::stable_sort(resolved.begin(), resolved.end(),
                     [](const Resolved& a, const Resolved& b) { return CategoryRank(a.Card->CardCategory()) < CategoryRank(b.Card->CardCategory()); });

    for (Resolved& card : resolved) {
        // Leaves the loop rather than the method, so the notice, width and scroll position are
        // still brought up to date.
        if (!addressable_) break;
        platform::engine::GameObject* made = co_await addressable_->InstantiateAsync(cardAddress_, &content_->GetGameObject(), false, token);
        // Must come before any use of a member: the token lives in the coroutine's own frame,
        // while setVersion_ belongs to the strip.
        if (token.IsCancellationRequested()) co_return;  // the strip went away meanwhile
        ingame::CardView* view = made ? made->GetComponent<ingame::CardView>() : nullptr;
        // This face is not in shown_ yet, so the newer build's DestroyViews cannot reach it and it
        // has to be destroyed here.
        if (setVersion_ != version) {
            if (made) addressable_->Destroy(made);
            co_return;
        }
        if (!view) {
            if (made) addressable_->Destroy(made);
            continue;
        }
        view->ResetContainerState();
        // The face binds its own copy: the looked-up card is the shared template.
        Shown shown{view, card.Card->Clone(), card.Unlocked, card.Unlocked ? std::string() : card.Message};
        // The model is given the card by reference. Moving shown into the list later moves only
        // the owning pointer, so the card keeps its address.
        auto model = std::make_unique<ingame::CardViewModel>(*shown.Card, shown.Card->Enhance(), atlas_);
        // Taken before the move below, which leaves model empty; SetDimmed needs it afterwards.
        ingame::CardViewModel& bound = *model;
        view->Initialize(std::move(model));
        made->GetTransform().SetLocalScale({cardScale, cardScale, cardScale});
        if (!card.Unlocked) bound.SetDimmed(true);
        if (auto* cell = made->GetComponent<CardStripCell>()) cell->SetLocked(!card.Unlocked);
        // Read before push_back, so it is the position this face is about to get. The handler
        // keeps an index because growth of the vector moves its elements; skipped cards use up no
        // index.
        const size_t index = shown_.size();
        clicks_.Add(view->OnClick().Subscribe([this, index](const platform::reactive::Unit&) { Tap(index); }));
        shown_.push_back(std::move(shown));
        views_.push_back(view);
    }
    if (emptyNotice_) emptyNotice_->SetActive(views_.empty());
    ApplyContentWidth();
    if (scroll_) {
        // Leftover scroll motion is stopped before the position is reset, or it could carry the
        // strip away from its start again.
        scroll_->StopMovement();
        scroll_->SetHorizontalNormalizedPosition(0);
    }
}

void CardStrip::ApplyContentWidth() {
    if (!content_ || !viewport_) return;
    // Both anchors sit on one point, so the content does not stretch with its parent and the size
    // set below is its real width.
    content_->SetAnchors({0, 1}, {0, 1});
    content_->SetPivot({0, 1});
    float faceWidth = 0;
    if (!views_.empty()) {
        // The first face stands for all of them. Its rect width leaves out the local scale, which
        // ContentWidth multiplies in.
        if (auto* rect = platform::ui::RectTransform::Find(views_.front()->GetGameObject())) faceWidth = rect->GetRect().width;
    }
    const platform::ui::Padding padding = layout_ ? layout_->padding : platform::ui::Padding{};
    const float spacing = layout_ ? layout_->spacing : 0;
    const float width = ContentWidth(viewport_->GetRect().width, faceWidth, cardScale, static_cast<int>(views_.size()), padding.left,
                                     padding.right, spacing);
    content_->SetSizeWithCurrentAnchors(0, width);
}

void CardStrip::Tap(size_t index) {
    // The bounds check drops an index that has no face in the current list.
    if (dragging_ || index >= shown_.size()) return;
    if (sound_) sound_->PlaySFX("sfx_card_click");
    Shown& shown = shown_[index];
    if (viewer_) viewer_(*shown.Card, shown.Card->Enhance(), shown.Message);
}

void CardStrip::OnDestroy() {
    // Cancelled before the faces go, so a build waiting for a face stops at its token check
    // instead of adding to a destroyed strip.
    destroyed_.Cancel();
    DestroyViews();
    clicks_.Dispose();
}

}  // namespace cb::lobby
