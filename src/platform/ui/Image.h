#pragma once
// An image: a sprite (or plain colour without one) drawn simple (stretched over the rectangle,
// or fitted keeping its aspect), sliced (the sprite's border kept at its pixel size, the middle
// stretched; borders shrink together when the rectangle is smaller than them) or filled (a part
// of it by fill amount: horizontal, vertical or radial over 360 degrees).

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace cb::platform::ui {

class Image final : public engine::CloneableComponent<Image, Graphic>, public ILayoutSource {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial: Bottom 0, Right 1, Top 2,
    // Left 3 (where the fill starts).
    using FillOrigin = int;

    const Sprite& GetSprite() const { return sprite_; }
    void SetSprite(Sprite sprite);
    Type GetType() const { return type_; }
    void SetType(Type t);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    FillOrigin GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o);
    // Clamped to 0..1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    // Sizes the rectangle to the sprite; nothing without one.
    void SetNativeSize();

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    void Simple(UiMesh& mesh, const ui::Rect& r, Color c);
    void Sliced(UiMesh& mesh, const ui::Rect& r, Color c);
    void Filled(UiMesh& mesh, const ui::Rect& r, Color c);

    Sprite sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    FillOrigin fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace cb::platform::ui
