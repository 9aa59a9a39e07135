#pragma once
// A long list in a scroll area with a small, fixed number of cells: cells sit in lines of the
// span count across the scroll axis; a cell that scrolls more than two cells past either end
// jumps by the whole block to the other end and shows the item of its new place. At most
// span x (ceil(view / pitch) + 4) cells exist, whatever the number of items.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "ui/framework/UIBase.h"

namespace cb::core {
class AniController;
}
namespace cb::managers {
class IAddressableService;
}

namespace cb::platform::ui {
class CanvasGroup;
class RectTransform;
class ScrollRect;
class Scrollbar;
}  // namespace cb::platform::ui
namespace cb::ui {


enum class UIScrollViewLayoutStartAxis : int32_t { Vertical = 0, Horizontal = 1 };
enum class UIScrollViewLayoutStartCorner : int32_t { Left = 0, Middle = 1, Right = 2 };

// The marker of one item's data; cells cast it to their own item type.
class IScrollData {
public:
    virtual ~IScrollData() = default;
};

// The base of the cells.
class UIScrollViewStruct : public UIFrame {
public:
    static constexpr const char* InFloat = "In";
    static constexpr const char* PlayTrigger = "Play";

    void Initialize() override;
    virtual void Setting(IScrollData& data) = 0;
    virtual void In(float value);
    void Fade(float alpha);
    platform::anim::Tween FadeIn(float duration, platform::anim::TweenManager* tweens = nullptr);
    void Play();
    platform::ui::CanvasGroup* CanvasGroup() const { return canvasGroup_; }

protected:
    void OnEnable() override { In(1); }

private:
    core::AniController* aniController_ = nullptr;
    platform::ui::CanvasGroup* canvasGroup_ = nullptr;
};

class UIScrollView : public UIFrame {
public:
    using Axis = UIScrollViewLayoutStartAxis;
    using Corner = UIScrollViewLayoutStartCorner;

    void Initialize() override;
    void SetAssets(managers::IAddressableService* assets) { assets_ = assets; }
    void SetPlayAni(bool on) { isPlayAni_ = on; }

    // Builds the list: the template once, the content's size, the cells it needs.
    void UISet(Axis axis, std::string cellAddress, std::vector<std::shared_ptr<IScrollData>> data, int selectedIndex, int spanCount,
               Corner startCorner, float spacingX, float spacingY, float paddingX, float paddingY);
    platform::async::Task<void> UISetAsync(Axis axis, std::string cellAddress, std::vector<std::shared_ptr<IScrollData>> data, int selectedIndex,
                                 int spanCount, Corner startCorner, float spacingX, float spacingY, float paddingX, float paddingY);

    void ScrollToIndex(int index);
    // Centres a rectangle inside the content where the content allows.
    void ScrollToChild(platform::ui::RectTransform* child);
    float GetNormalizedPos(int index) const;
    UIScrollViewStruct* FindVisibleStruct(int index) const;
    void ForceRefresh();
    // (Re)starts the entry animation: every cell transparent, then one after another a fade-in
    // over 0.18 s and "Play", 0.03 s of game time apart. A newer start cancels the older one.
    void PlayAniCr();
    void PlayAniAll();
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }
    // One recycling pass (each frame's LateUpdate runs it).
    void Recycle();

    platform::ui::ScrollRect* ScrollRect() const { return scrollRect_; }
    int DataCount() const { return static_cast<int>(dataList_.size()); }
    int CardCount() const { return static_cast<int>(cards_.size()); }
    const std::vector<UIScrollViewStruct*>& Cards() const { return cards_; }
    platform::ui::Scrollbar* Scrollbar() const { return bar_; }
    // The item index a cell's position gives.
    int IndexAt(Vector2 local) const;
    Vector2 PositionOf(int index) const;

protected:
    void LateUpdate() override { Recycle(); }
    void OnDestroy() override;

private:
    bool Vertical() const { return axis_ == Axis::Vertical; }
    float Pitch() const { return Vertical() ? cellH_ : cellW_; }
    float ViewSize() const;
    void SetData(UIScrollViewStruct& cell, int index);
    void EntryValue(UIScrollViewStruct& cell, float pos, float view) const;
    platform::async::Task<void> PlayAni(platform::async::CancellationToken ct);

    managers::IAddressableService* assets_ = nullptr;
    bool isPlayAni_ = false;
    UIScrollViewStruct* template_ = nullptr;
    Axis axis_ = Axis::Vertical;
    float cellW_ = 0, cellH_ = 0;
    int spanCount_ = 1;
    float paddingX_ = 0, paddingY_ = 0, spacingX_ = 0, spacingY_ = 0;
    float startCornerValue_ = 0;
    Vector2 cardPivot_{0, 1};
    platform::ui::ScrollRect* scrollRect_ = nullptr;
    platform::ui::Scrollbar* bar_ = nullptr;
    std::vector<std::shared_ptr<IScrollData>> dataList_;
    std::vector<UIScrollViewStruct*> cards_;
    float currentBarValue_ = -999;
    int startDataIndex_ = 0;
    float offset_ = 0;
    platform::async::CancellationTokenSource destroyed_;
    platform::async::CancellationTokenSource playAniCts_;
    float fadeDuration_ = 0.18f;
    float fadeInterval_ = 0.03f;
    platform::anim::TweenManager* tweens_ = nullptr;
};

}  // namespace cb::ui
