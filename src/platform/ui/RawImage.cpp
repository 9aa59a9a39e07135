/*
 * Draws a shared pixel buffer as one tinted quad over the rectangle.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

void RawImage::SetTexture(std::shared_ptr<const PixelBuffer> texture) {
    // Compares pointers, not pixels: setting the same buffer again does not mark the mesh dirty.
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetVerticesDirty();
}

void RawImage::PopulateMesh(UiMesh& mesh) {
    if (!texture_) return;
    TextureRef t;
    t.kind = TextureRef::Kind::Pixels;
    t.pixels = texture_.get();
    mesh.Use(t);
    mesh.AddRectQuad(GetRectTransform().GetRect(), GetColor());
}

}  // namespace cb::platform::ui
