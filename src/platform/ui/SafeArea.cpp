/*
 * Expresses the device's safe area as anchors, which are fractions of the screen or of the parent,
 * so the ordinary anchor placement does the rest.
 */
#include "platform/ui/SafeArea.h"

#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

void SafeArea::ApplySafeArea() {
    if (!screen_) return;
    const float w = static_cast<float>(screen_->Width()), h = static_cast<float>(screen_->Height());
    if (w <= 0 || h <= 0) return;
    const device::ScreenRect a = screen_->SafeArea();
    RectTransform& rt = RectTransform::Of(GetGameObject());
    // On a screen 2000 high with a safe area from 100 to 1900, the vertical anchors become 0.05
    // and 0.95.
    rt.SetAnchors({applyLeft ? a.X / w : 0.0f, applyBottom ? a.Y / h : 0.0f},
                  {applyRight ? (a.X + a.Width) / w : 1.0f, applyTop ? (a.Y + a.Height) / h : 1.0f});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
}

void SafeAreaTopFill::Apply() {
    engine::GameObject* parent = GetGameObject().Parent();
    RectTransform* prt = parent ? RectTransform::Find(*parent) : nullptr;
    if (!prt) return;
    const float h = prt->AnchorMax().y - prt->AnchorMin().y;
    if (h <= 0) return;
    RectTransform& rt = RectTransform::Of(GetGameObject());
    const Vector2 offMin = rt.OffsetMin(), offMax = rt.OffsetMax();
    // Converts the gap above the parent into parent heights: with parent anchors 0 to 0.95 the top
    // anchor is 1 + 0.05 / 0.95, about 1.053.
    rt.SetAnchors({rt.AnchorMin().x, 1.0f}, {rt.AnchorMax().x, 1.0f + (1.0f - prt->AnchorMax().y) / h});
    rt.SetOffsetMin(offMin);
    rt.SetOffsetMax(offMax);
}

}  // namespace cb::platform::ui
