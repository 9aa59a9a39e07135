#pragma once
// Places reward slots in centred rows under a cell root and reveals them one by one.

#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {

class ItemSlotView;

class RewardSlotGrid {
public:
    // The first count slots in rows of maxColumns, every row (the short last one too) centred;
    // the root keeps its width and gets rows x h + paddings + the gaps between rows. The cell
    // size is the first present view's; nothing happens without one or with an empty size.
    static void Layout(const std::vector<ItemSlotView*>& views, int count, platform::ui::RectTransform* cellRoot, Vector2 cellSpacing,
                       int maxColumns, float topPadding, float bottomPadding);
    // Shows each present view in order; a reward slot pops in, shows its model and bursts;
    // every shown view is followed by the stagger.
    static platform::async::Task<void> RevealAsync(std::vector<ItemSlotView*> views, double staggerSeconds, platform::async::CancellationToken ct);
};

}  // namespace cb::ui
