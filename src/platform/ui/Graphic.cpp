#include "platform/ui/Graphic.h"

#include <atomic>

#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui {

uint64_t PixelBuffer::NextId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void UiMesh::Use(const TextureRef& t) {
    if (!runs_.empty()) {
        const TextureRef& last = runs_.back().texture;
        if (last.kind == t.kind && last.sprite == t.sprite && last.pixels == t.pixels && last.codepoint == t.codepoint && last.fontSize == t.fontSize &&
            last.bold == t.bold)
            return;
    }
    runs_.push_back({t, static_cast<uint32_t>(indices_.size()), 0});
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (runs_.empty()) Use({});
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    runs_.back().indexCount += 3;
}

void UiMesh::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
    const uint32_t i = AddVertex(bl);
    AddVertex(tl);
    AddVertex(tr);
    AddVertex(br);
    // Split along the top-left to bottom-right diagonal: SDL's software renderer turns such a
    // pair into a texture copy, and maps the texture wrongly for the other diagonal.
    AddTriangle(i + 1, i + 2, i + 3);
    AddTriangle(i + 1, i + 3, i);
}

void UiMesh::AddRectQuad(ui::Rect r, Color c, ui::Rect uv) {
    // UV v runs downward in textures: the rectangle's top edge samples uv.y.
    AddQuad({{r.xMin(), r.yMin()}, c, {uv.xMin(), uv.yMax()}}, {{r.xMin(), r.yMax()}, c, {uv.xMin(), uv.yMin()}},
            {{r.xMax(), r.yMax()}, c, {uv.xMax(), uv.yMin()}}, {{r.xMax(), r.yMin()}, c, {uv.xMax(), uv.yMax()}});
}

RectTransform& Graphic::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

void Graphic::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    if (HasAwoken()) Canvas::MarkGeometryDirty(GetGameObject());
}

const UiMesh& Graphic::Mesh() {
    // Rectangle changes move the mesh's rect too: meshes are rebuilt whenever the canvas asks
    // after being marked, and also when the rectangle's size differs from the last build.
    const Vector2 size = GetRectTransform().Size();
    if (verticesDirty_ || !(size == builtSize_)) {
        mesh_.Clear();
        PopulateMesh(mesh_);
        verticesDirty_ = false;
        builtSize_ = size;
    }
    return mesh_;
}

bool Graphic::HitLocal(Vector2 local) const { return GetRectTransform().GetRect().Contains(local); }

void Graphic::OnEnable() {
    SetVerticesDirty();
    LayoutRebuilder::MarkForRebuild(GetGameObject());
}

void Graphic::OnDisable() {
    Canvas::MarkGeometryDirty(GetGameObject());
    LayoutRebuilder::MarkForRebuild(GetGameObject());
}

void MeshGraphic::SetStrip(std::vector<UiVertex> strip) {
    strip_ = std::move(strip);
    SetVerticesDirty();
}

void MeshGraphic::SetSprite(Sprite sprite) {
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void MeshGraphic::PopulateMesh(UiMesh& mesh) {
    if (strip_.size() < 3) return;
    TextureRef t;
    if (!sprite_.Empty()) t = {TextureRef::Kind::Sprite, &sprite_};
    mesh.Use(t);
    const Color tint = GetColor();
    for (const UiVertex& v : strip_) mesh.AddVertex({v.position, v.color * tint, v.uv});
    // A strip: every vertex after the second closes a triangle with the two before it, the
    // winding alternating so that all face the same way.
    for (uint32_t i = 2; i < strip_.size(); ++i) {
        if (i % 2 == 0) mesh.AddTriangle(i - 2, i - 1, i);
        else mesh.AddTriangle(i - 1, i - 2, i);
    }
}

}  // namespace cb::platform::ui
