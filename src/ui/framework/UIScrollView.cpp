/*
 * Lays out a long list with a few reused cells, whose anchored position alone tells which item
 * they show. UISetAsync measures a template cell, sizes the content for all items, places the
 * first cells and records the length of the whole block in offset_. From then on Recycle, run each
 * frame, compares the scrollbar's value with the last one it handled and moves cells that have
 * left the band around the view by that block. PositionOf and IndexAt convert between item index
 * and position and must stay exact inverses. Code that changes the scroll position or the layout
 * calls ForceRefresh, so that the next pass does not skip its work.
 */
#include "ui/framework/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/anim/AniController.h"
#include "core/anim/EngineHelperAnimator.h"
#include "managers/assets/IAddressableService.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TweenProps.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace cb::ui {

// ---- cells ------------------------------------------------------------------------------------

void UIScrollViewStruct::Initialize() {
    UIFrame::Initialize();
    if (auto* animator = GetGameObject().GetComponent<platform::anim::Animator>()) {
        aniController_ = &core::EngineHelper::Initialize(*animator);
    }
    canvasGroup_ = GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    // Adds the group when the prefab has none, because Fade and FadeIn act through it alone.
    if (!canvasGroup_) canvasGroup_ = &GetGameObject().AddComponent<platform::ui::CanvasGroup>();
}

void UIScrollViewStruct::In(float value) {
    if (aniController_) aniController_->SetFloat(platform::anim::Animator::StringToHash(InFloat), value);
}

void UIScrollViewStruct::Fade(float alpha) {
    if (canvasGroup_) canvasGroup_->SetAlpha(alpha);
}

platform::anim::Tween UIScrollViewStruct::FadeIn(float duration, platform::anim::TweenManager* tweens) {
    platform::anim::TweenManager* manager = tweens ? tweens : platform::anim::Tweens::Get();
    if (!canvasGroup_ || !manager) return {};
    // Ends earlier tweens on this group first; otherwise an older fade would go on writing alpha
    // against the new one.
    manager->KillTarget(canvasGroup_);
    canvasGroup_->SetAlpha(0);
    platform::anim::Tween t = platform::anim::DOFade(*canvasGroup_, 1, duration, manager);
    t.SetEase(platform::anim::Ease::Linear);
    return t;
}

void UIScrollViewStruct::Play() {
    if (aniController_) aniController_->SetTrigger(std::string_view(PlayTrigger));
}

// ---- the list ---------------------------------------------------------------------------------

void UIScrollView::Initialize() {
    UIFrame::Initialize();
    scrollRect_ = GetGameObject().GetComponent<platform::ui::ScrollRect>();
    if (!scrollRect_) scrollRect_ = &GetGameObject().AddComponent<platform::ui::ScrollRect>();
    scrollRect_->movementType = platform::ui::ScrollRect::MovementType::Clamped;
    if (platform::ui::RectTransform* content = scrollRect_->Content()) {
        // The content hangs from the top edge, which is why PositionOf gives rows negative y
        // values that grow downwards.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
    }
}

void UIScrollView::OnDestroy() {
    playAniCts_.Cancel();
    // Cancels the token handed to cell loads and linked into the entry animation, before the base
    // class tears the frame down.
    destroyed_.Cancel();
    UIFrame::OnDestroy();
}

float UIScrollView::ViewSize() const {
    const Vector2 size = platform::ui::RectTransform::Of(GetGameObject()).Size();
    return Vertical() ? size.y : size.x;
}

void UIScrollView::UISet(Axis axis, std::string cellAddress, std::vector<std::shared_ptr<IScrollData>> data, int selectedIndex,
                         int spanCount, Corner startCorner, float spacingX, float spacingY, float paddingX, float paddingY) {
    platform::async::Task<void> t = UISetAsync(axis, std::move(cellAddress), std::move(data), selectedIndex, spanCount, startCorner, spacingX,
                                     spacingY, paddingX, paddingY);
    // Nobody awaits the task, so the cells may not exist yet when UISet returns; a caller that
    // needs them should await UISetAsync.
    std::move(t).Forget();
}

platform::async::Task<void> UIScrollView::UISetAsync(Axis axis, std::string cellAddress, std::vector<std::shared_ptr<IScrollData>> data,
                                           int selectedIndex, int spanCount, Corner startCorner, float spacingX, float spacingY,
                                           float paddingX, float paddingY) {
    // Makes scrollRect_ non-null for the lines below, even when the list was not initialized
    // before.
    Initialize();
    platform::ui::RectTransform* content = scrollRect_->Content();
    if (!content || !assets_) {
        // Without a content or a way to make cells there is nothing to lay out: stay empty.
        log::Error("[UIScrollView] No scroll content or asset service on " + GetGameObject().Name() + ": the list stays empty");
        co_return;
    }
    axis_ = axis;
    spanCount_ = std::max(spanCount, 1);
    paddingX_ = paddingX, paddingY_ = paddingY, spacingX_ = spacingX, spacingY_ = spacingY;
    scrollRect_->vertical = Vertical();
    scrollRect_->horizontal = !Vertical();
    bar_ = Vertical() ? scrollRect_->VerticalScrollbar() : scrollRect_->HorizontalScrollbar();
    dataList_ = std::move(data);

    // Made once and kept inactive: the template is never shown as a cell, it only supplies the
    // size that the layout is computed from.
    if (!template_) {
        platform::engine::GameObject* made = co_await assets_->InstantiateAsync(cellAddress, &content->GetGameObject(), false, destroyed_.Token());
        if (made) {
            template_ = made->GetComponent<UIScrollViewStruct>();
            made->SetActive(false);
        }
        if (!template_) {
            log::Error("[UIScrollView] The cell template failed to load: " + cellAddress);
            co_return;
        }
    }
    const Vector2 cell = platform::ui::RectTransform::Of(template_->GetGameObject()).Size();
    // The pitch, the distance from one cell to the next, is the cell's size plus the spacing; all
    // position and index arithmetic uses it.
    cellW_ = cell.x + spacingX_;
    cellH_ = cell.y + spacingY_;

    const float n = static_cast<float>(spanCount_);
    const float s = Vertical() ? spacingX_ : spacingY_;
    const Vector2 pivot = content->Pivot();
    switch (startCorner) {
        case Corner::Left:
            content->SetPivot({0, pivot.y});
            startCornerValue_ = 0;
            break;
        case Corner::Middle:
            content->SetPivot({0.5f, pivot.y});
            // Half the width of a full line, to the left of zero: 3 cells of 100 with spacing 10
            // give -150 - 10 = -160, so the line runs from -160 to 160.
            startCornerValue_ = -n * cell.x / 2 - s * (n - 1) / 2;
            break;
        case Corner::Right:
            content->SetPivot({1, pivot.y});
            startCornerValue_ = -n * (cell.x + spacingX_) - s * (n - 1);
            break;
    }
    // In a horizontal list the span runs down from the top, so the corner gives no offset.
    if (!Vertical()) startCornerValue_ = 0;

    const int count = DataCount();
    // A partly filled last line counts as a whole one: 10 items with a span of 3 need 4 lines.
    const float lines = std::ceil(static_cast<float>(count) / n);
    if (Vertical()) content->SetSizeDelta({0, cellH_ * lines + 2 * paddingY_});
    else content->SetSizeDelta({cellW_ * lines + 2 * paddingX_, 0});
    scrollRect_->SetNormalizedPosition(GetNormalizedPos(selectedIndex), Vertical() ? 1 : 0);

    const float c = Pitch();
    // The four extra lines match the two pitches of slack that Recycle allows beyond each end of
    // the view. With a view of 500, a pitch of 110 and a span of 3 this is 3 x (5 + 4) = 27 cells.
    const int needed = spanCount_ * (static_cast<int>(std::ceil(ViewSize() / c)) + 4);
    // Hides the cells of an earlier build first, so those not needed by a shorter list stay
    // hidden.
    for (UIScrollViewStruct* card : cards_) card->GetGameObject().SetActive(false);
    const int k = std::min(needed, count);
    for (int i = 0; i < k; ++i) {
        UIScrollViewStruct* card = nullptr;
        if (i < CardCount()) {
            card = cards_[static_cast<size_t>(i)];
            card->GetGameObject().SetActive(true);
        } else {
            platform::engine::GameObject* made = co_await assets_->InstantiateAsync(cellAddress, &content->GetGameObject(), false, destroyed_.Token());
            card = made ? made->GetComponent<UIScrollViewStruct>() : nullptr;
            if (!card) {
                log::Error("[UIScrollView] A cell failed to load: " + cellAddress);
                // A failed load ends the loop but not the build: the list goes on with the cells
                // it already has, and offset_ is computed from their real number.
                break;
            }
            cards_.push_back(card);
        }
        platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(card->GetGameObject());
        rt.SetPivot(cardPivot_);
        if (isPlayAni_) card->Fade(0);
        // Cells start on the first items even when selectedIndex is far down; the pass forced by
        // ForceRefresh then carries them to the scrolled place.
        rt.SetAnchoredPosition(PositionOf(i));
        SetData(*card, i);
    }
    startDataIndex_ = 0;
    // The length of the block in whole lines: 27 cells with a span of 3 and a pitch of 110 give
    // 990. Whole lines keep a cell in its own column or row when it jumps.
    offset_ = c * std::ceil(static_cast<float>(CardCount()) / n);
    if (isPlayAni_) PlayAniCr();
    ForceRefresh();
}

// Fills each line across the span before starting the next: with a span of 3, item 7 is in column
// 1 of row 2 in a vertical list, and in row 1 of column 2 in a horizontal one.
Vector2 UIScrollView::PositionOf(int i) const {
    const int n = spanCount_;
    if (Vertical()) return {paddingX_ + startCornerValue_ + cellW_ * static_cast<float>(i % n), -paddingY_ - cellH_ * static_cast<float>(i / n)};
    return {paddingX_ + cellW_ * static_cast<float>(i / n), -paddingY_ - cellH_ * static_cast<float>(i % n)};
}

// Rounds to the nearest cell, so small float errors from repeated jumps do not change the index.
// Only the place across the span is clamped; along the scroll axis the result can be negative or
// past the last item, and SetData hides such cells.
int UIScrollView::IndexAt(Vector2 p) const {
    const int n = spanCount_;
    auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };  // halves to even
    if (Vertical()) {
        const int column = std::clamp(round((p.x - startCornerValue_ - paddingX_) / cellW_), 0, n - 1);
        const int row = round((-p.y - paddingY_) / cellH_);
        return column + row * n;
    }
    const int row = std::clamp(round((-p.y - paddingY_) / cellH_), 0, n - 1);
    const int column = round((p.x - paddingX_) / cellW_);
    return row + column * n;
}

// Gives the scroll position that puts the item in the middle of the view, clamped at both ends.
// Vertical positions count from 1 at the top down to 0. With a span of 1, a pitch of 100, a view
// of 500 and a content of 2000, item 10 gives (50 + 1000 - 250) / 1500 = 0.533, so the result is
// 0.467.
float UIScrollView::GetNormalizedPos(int index) const {
    if (dataList_.empty()) return Vertical() ? 1.0f : 0.0f;
    const platform::ui::RectTransform* content = scrollRect_ ? scrollRect_->Content() : nullptr;
    if (!content) return Vertical() ? 1.0f : 0.0f;
    const Vector2 view = platform::ui::RectTransform::Of(GetGameObject()).Size();
    const float step = static_cast<float>(index) / static_cast<float>(spanCount_);
    if (!Vertical()) {
        const float free = content->Size().x - view.x;
        if (free <= 0) return 0;
        return std::clamp((cellW_ / 2 + step * cellW_ - view.x / 2) / free, 0.0f, 1.0f);
    }
    const float free = content->Size().y - view.y;
    if (free <= 0) return 1;
    const float v = (cellH_ / 2 + step * cellH_ - view.y / 2) / free;
    return std::clamp(1 - v, 0.0f, 1.0f);
}

void UIScrollView::SetData(UIScrollViewStruct& cell, int index) {
    // Places beyond either end of the data have no item, so the cell is hidden there; it is shown
    // again once a later jump gives it a valid index.
    if (index < 0 || index >= DataCount()) {
        cell.GetGameObject().SetActive(false);
        return;
    }
    cell.GetGameObject().SetActive(true);
    cell.Setting(*dataList_[static_cast<size_t>(index)]);
}

void UIScrollView::PlayAniCr() {
    playAniCts_.Cancel();
    // Linked to destroyed_, so destroying the list stops the animation as well as a newer start
    // does.
    playAniCts_ = platform::async::CancellationTokenSource::CreateLinkedTokenSource({destroyed_.Token()});
    PlayAni(playAniCts_.Token()).Forget();
}

platform::async::Task<void> UIScrollView::PlayAni(platform::async::CancellationToken ct) {
    for (UIScrollViewStruct* card : cards_) card->Fade(0);
    // Goes by index and reads the size again each time, because UISetAsync can add cells while
    // this waits; an iterator held across the wait could become invalid.
    for (size_t i = 0; i < cards_.size(); ++i) {
        cards_[i]->FadeIn(fadeDuration_, tweens_);
        cards_[i]->Play();
        co_await platform::async::Delay(fadeInterval_, platform::async::DelayType::Scaled, ct);
    }
}

void UIScrollView::PlayAniAll() {
    for (UIScrollViewStruct* card : cards_) card->Play();
}

void UIScrollView::ForceRefresh() {
    // Far outside the bar's 0 to 1 range, so the next Recycle always sees a change and runs in
    // full even if the list has not moved.
    currentBarValue_ = -999;
    if (bar_) bar_->SetValueWithoutNotify(bar_->Value() + 0.0001f);
}

void UIScrollView::ScrollToIndex(int index) {
    if (!scrollRect_ || dataList_.empty()) return;
    index = std::clamp(index, 0, DataCount() - 1);
    scrollRect_->SetNormalizedPosition(GetNormalizedPos(index), Vertical() ? 1 : 0);
    ForceRefresh();
}

void UIScrollView::ScrollToChild(platform::ui::RectTransform* child) {
    if (!scrollRect_ || !child || !scrollRect_->Content()) return;
    platform::ui::RectTransform& content = *scrollRect_->Content();
    // A point relative to the content's pivot; adding size times pivot below makes it a distance
    // from the content's lower left corner. With a height of 2000, pivot 1, y of -1050 and a view
    // of 500, the vertical result is (-1050 + 2000 - 250) / 1500 = 0.467.
    const Vector3 at = content.InverseTransformPoint(child->Position());
    const Vector2 size = content.Size();
    const Vector2 pivot = content.Pivot();
    const platform::ui::RectTransform& viewport = scrollRect_->Viewport() ? *scrollRect_->Viewport() : platform::ui::RectTransform::Of(GetGameObject());
    const Vector2 viewSize = viewport.Size();
    if (!Vertical()) {
        const float free = size.x - viewSize.x;
        scrollRect_->SetNormalizedPosition(free <= 0 ? 0.0f : std::clamp((size.x * pivot.x + at.x - viewSize.x / 2) / free, 0.0f, 1.0f), 0);
    } else {
        const float free = size.y - viewSize.y;
        scrollRect_->SetNormalizedPosition(free <= 0 ? 1.0f : std::clamp((at.y + size.y * pivot.y - viewSize.y / 2) / free, 0.0f, 1.0f), 1);
    }
    ForceRefresh();
}

UIScrollViewStruct* UIScrollView::FindVisibleStruct(int index) const {
    // Finds the item by the cell's position, as no cell stores its index. A match may lie just
    // outside the view, within the slack that Recycle allows; an item with no active cell gives
    // null.
    for (UIScrollViewStruct* card : cards_)
        if (card->GetGameObject().ActiveSelf() && IndexAt(platform::ui::RectTransform::Of(card->GetGameObject()).AnchoredPosition()) == index)
            return card;
    return nullptr;
}

// Turns a cell's distance from the view's ends into its In value, 1 well inside and falling to 0
// at the ends. In a vertical list with pitch 100, view 500 and the content scrolled to 800, a cell
// at 1000 gives 2.8, clamped to 1; one at 1250 gives 5.3, which is over 5 and mirrors to 0.5; one
// at 1300 gives 0.
void UIScrollView::EntryValue(UIScrollViewStruct& cell, float pos, float view) const {
    const float c = Pitch();
    const Vector2 local = platform::ui::RectTransform::Of(cell.GetGameObject()).AnchoredPosition();
    const float q = std::fabs(Vertical() ? local.y : local.x);
    float v = 0.8f - (pos - q) / c;
    if (v > view / c) v = view / c - v + 0.8f;
    cell.In(std::clamp(v, 0.0f, 1.0f));
}

void UIScrollView::Recycle() {
    if (!bar_ || !scrollRect_ || !scrollRect_->Content()) return;
    const float value = bar_->Value();
    const float scale = std::max(std::fabs(value), std::fabs(currentBarValue_));
    // Skips the pass when the bar has not moved beyond float noise. Cells therefore change only
    // when the bar's value does, or after ForceRefresh.
    if (std::fabs(value - currentBarValue_) < std::max(0.000001f * scale, 8 * std::numeric_limits<float>::min())) return;
    currentBarValue_ = value;
    const float view = ViewSize();
    const Vector2 contentPos = scrollRect_->Content()->AnchoredPosition();
    const float pos = Vertical() ? contentPos.y : contentPos.x;
    const float c = Pitch();
    for (UIScrollViewStruct* card : cards_) {
        platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(card->GetGameObject());
        Vector2 local = rt.AnchoredPosition();
        // A block can be longer than the band (when view / pitch is not whole): a cell that
        // jumps across the band keeps going one way only, so it never swings back and forth.
        bool moved = false;
        float direction = 0;
        // Repeats because a long jump, as from ScrollToIndex, can leave a cell several blocks
        // behind. In a vertical list with pitch 100, view 500 and offset_ 900, scrolled to 800, a
        // cell at -500 has p = 300, above 200, so it moves to -1400; there p = -600 is within the
        // limit of -700 and the loop ends.
        for (;;) {
            const float p = (Vertical() ? local.y : local.x) + pos;
            float step = 0;
            if (Vertical()) step = p > 2 * c ? -offset_ : (p < -view - 2 * c ? offset_ : 0);
            else step = p > view + 2 * c ? -offset_ : (p < -2 * c ? offset_ : 0);
            // offset_ stays 0 until the first build is complete, so a frame that passes while
            // cells are still loading moves none of them.
            if (step == 0 || offset_ <= 0 || (direction != 0 && step != direction)) break;
            direction = step;
            (Vertical() ? local.y : local.x) += step;
            moved = true;
        }
        // New data is set only on cells that jumped, while the entry value below is updated for
        // every cell, since it depends on the scroll position.
        if (moved) {
            rt.SetAnchoredPosition(local);
            SetData(*card, IndexAt(local));
        }
        EntryValue(*card, pos, view);
    }
}

}  // namespace cb::ui
