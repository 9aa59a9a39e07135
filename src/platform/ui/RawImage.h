#pragma once
// A graphic that shows pixels made while the program runs (a video's pictures), stretched over
// its rectangle and tinted by its colour. Without pixels it draws nothing.

#include <memory>

#include "platform/ui/Graphic.h"

namespace cb::platform::ui {

class RawImage final : public engine::CloneableComponent<RawImage, Graphic> {
public:
    const std::shared_ptr<const PixelBuffer>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<const PixelBuffer> texture);

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<const PixelBuffer> texture_;
};

}  // namespace cb::platform::ui
