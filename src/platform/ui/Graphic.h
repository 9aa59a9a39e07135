#pragma once
// What a canvas draws: a graphic fills a mesh in its rectangle's local space; the canvas turns
// the meshes into screen-space draw commands. Also the sprite value images and inline text
// sprites refer to.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {

class RectTransform;

struct UiVertex {
    Vector2 position{};
    Color color{};
    Vector2 uv{};
};

// A sprite by its address under content/; the size in pixels and the nine-slice border (left,
// bottom, right, top) come with it. An empty address is no sprite.
struct Sprite {
    std::string address;
    Vector2 size{};
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
    bool Empty() const { return address.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

// Pixels made while the program runs (a video's pictures): R, G, B, A bytes a pixel, the top row
// first (Rgba may hold more bytes than Width x Height x 4: a writer's slack past the last row).
// Whoever changes them raises Version, so a renderer uploads them again only then.
struct PixelBuffer {
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
    uint64_t Version = 0;
    // Every alpha byte is 255 (a video's pictures): drawn without blending where the graphic's
    // own colour is opaque.
    bool Opaque = false;
    // B, G, R, A bytes rather than R, G, B, A: the software renderer's own order, which it copies
    // without converting each pixel.
    bool Bgra = false;
    // Tells buffers apart for as long as the program runs (a renderer keeps its copy by it).
    const uint64_t Id = NextId();

private:
    static uint64_t NextId();
};

// What one run of triangles is textured with.
struct TextureRef {
    enum class Kind : uint8_t { Solid = 0, Sprite = 1, Glyph = 2, Pixels = 3 };
    Kind kind = Kind::Solid;
    const Sprite* sprite = nullptr;  // Sprite: owned by the graphic
    char32_t codepoint = 0;         // Glyph
    float fontSize = 0;
    bool bold = false;
    const PixelBuffer* pixels = nullptr;  // Pixels: held by the graphic
};

// A graphic's mesh: triangles (index triples) over vertices, in runs of one texture each.
class UiMesh {
public:
    struct Run {
        TextureRef texture;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    void Clear() {
        vertices_.clear();
        indices_.clear();
        runs_.clear();
    }
    // Starts a run when the texture differs from the last one.
    void Use(const TextureRef& texture);
    // A quad: bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
    void AddRectQuad(Rect r, Color c, Rect uv = {0, 0, 1, 1});
    uint32_t AddVertex(const UiVertex& v) {
        vertices_.push_back(v);
        return static_cast<uint32_t>(vertices_.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<Run>& Runs() const { return runs_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Run> runs_;
};

class Graphic : public engine::Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c);
    // Whether the graphic takes pointer hits.
    virtual bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    RectTransform& GetRectTransform() const;

    // The mesh in local space, rebuilt when marked dirty.
    const UiMesh& Mesh();
    void SetVerticesDirty();
    bool VerticesDirty() const { return verticesDirty_; }
    // A local point (of this object's rectangle) the graphic counts as a hit.
    virtual bool HitLocal(Vector2 local) const;

protected:
    Graphic() = default;
    Graphic(const Graphic& other) : Component(other), color_(other.color_), raycastTarget_(other.raycastTarget_) {}
    virtual void PopulateMesh(UiMesh& mesh) = 0;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    Vector2 builtSize_{-1.0f, -1.0f};
    UiMesh mesh_;
};

// A graphic of caller-given vertices: a triangle strip with per-vertex colours and UVs, drawn
// with a sprite or plain.
class MeshGraphic final : public engine::CloneableComponent<MeshGraphic, Graphic> {
public:
    MeshGraphic() { SetRaycastTarget(false); }
    void SetStrip(std::vector<UiVertex> strip);
    const std::vector<UiVertex>& Strip() const { return strip_; }
    void SetSprite(Sprite sprite);
    const Sprite& GetSprite() const { return sprite_; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    std::vector<UiVertex> strip_;
    Sprite sprite_;
};

}  // namespace cb::platform::ui
