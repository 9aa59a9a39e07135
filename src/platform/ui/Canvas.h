#pragma once
// Canvases, their scaler and canvas groups.
//
// A root canvas fills the screen: its object's rectangle is the screen divided by the scale
// factor, centred on the screen (overlay) or on the camera's view (camera mode), so a child's
// units are reference pixels. A nested canvas draws with its parent unless it overrides sorting.
// Each frame (LateUpdate, or Frame() from a test) a root canvas lays out what was marked for
// layout and, when anything changed, rebuilds its draw list: the meshes of its graphics in
// screen pixels (origin bottom-left, y up), in draw order (depth first, children in order).

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTypes.h"

namespace cb::platform::engine {
class World;
}

namespace cb::platform::ui {

class FontMetrics;
class RectTransform;

// An orthographic camera looking at the plane: position is the world point at the screen's
// centre, orthographicSize half the view's height in world units.
struct UiCamera {
    Vector2 position{};
    float orthographicSize = 5.0f;
    int pixelWidth = 1080;
    int pixelHeight = 2160;
    float WorldPerPixel() const { return pixelHeight > 0 ? 2.0f * orthographicSize / static_cast<float>(pixelHeight) : 0.0f; }
    Vector2 WorldToScreen(Vector2 world) const;
    Vector2 ScreenToWorld(Vector2 screen) const;
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

// One run of triangles of the draw list, in screen pixels.
struct DrawCommand {
    const Graphic* graphic = nullptr;
    TextureRef texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // The rect masks' intersection in screen pixels, when masked.
    std::optional<Rect> clip;
};

class Canvas final : public engine::CloneableComponent<Canvas> {
public:
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m);
    // The camera of camera mode (not owned; must outlive its use). Without one, camera mode
    // behaves as overlay.
    const UiCamera* WorldCamera() const { return camera_; }
    void SetWorldCamera(const UiCamera* camera);
    // The camera points convert through: the camera in camera mode, none for overlay.
    const UiCamera* EventCamera() const;

    // Sorting: the layer's order first, then the order within it. A nested canvas sorts on its
    // own only when it overrides sorting; else it draws and hits with its parent.
    int SortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    bool IsRootCanvas() const;
    // The canvas whose draw list holds this one's graphics: itself when root or overriding.
    Canvas& SortingCanvas();
    Canvas& RootCanvas();

    // The screen in pixels; a root canvas sizes itself to it.
    Vector2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 pixels);
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);

    // Glyph measures of the labels below (none: the built-in fixed measures).
    const FontMetrics* Metrics() const { return metrics_; }
    void SetMetrics(const FontMetrics* metrics);

    // Lays out what was marked and rebuilds the draw list when something changed. Returns
    // whether the draw list was rebuilt.
    bool Frame();
    const std::vector<DrawCommand>& DrawList() const { return commands_; }
    const std::vector<UiVertex>& DrawVertices() const { return vertices_; }
    const std::vector<uint32_t>& DrawIndices() const { return indices_; }
    // How many times the draw list was rebuilt.
    uint64_t Generation() const { return generation_; }

    // Marks the draw list of the canvas above go dirty (nothing when it has none).
    static void MarkGeometryDirty(const engine::GameObject& go);
    static Canvas* Above(const engine::GameObject& go);
    // Every sorting canvas of the world that is active, in draw order (back to front): by
    // sorting layer, order, then the order met walking the scenes.
    static void SortingCanvases(engine::World& world, std::vector<Canvas*>& out);

    // The effective alpha, interactable and blocks-raycasts of an object through its canvas
    // groups (a group that ignores parent groups stops the walk).
    static float GroupAlpha(const engine::GameObject& go);
    static bool GroupInteractable(const engine::GameObject& go);
    static bool GroupBlocksRaycasts(const engine::GameObject& go);

    // Layout roots waiting for the next frame (see LayoutRebuilder).
    void QueueLayout(engine::GameObject& root);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void ApplyRootRect();
    void Rebuild();
    void Collect(engine::GameObject& go, const Affine2& parentFrame, float alpha, std::optional<Rect> clip);

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    const UiCamera* camera_ = nullptr;
    int sortingLayer_ = 0;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    Vector2 screenSize_{1080.0f, 2160.0f};
    float scaleFactor_ = 1.0f;
    const FontMetrics* metrics_ = nullptr;
    bool dirty_ = true;
    bool inFrame_ = false;
    uint64_t generation_ = 0;
    // Weak: a queued root may be destroyed before the frame that would lay it out.
    std::vector<engine::Ref<engine::GameObject>> pendingLayout_;
    std::vector<DrawCommand> commands_;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
};

// Sets its canvas's scale factor from the screen: a constant factor, or the screen against a
// reference resolution, matching width (0) or height (1) or a blend in log space.
class CanvasScaler final : public engine::CloneableComponent<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    ScaleMode Mode() const { return mode_; }
    void SetMode(ScaleMode m) { mode_ = m, Apply(); }
    Vector2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(Vector2 r) { reference_ = r, Apply(); }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m, Apply(); }
    float ConstantScaleFactor() const { return constant_; }
    void SetConstantScaleFactor(float f) { constant_ = f, Apply(); }
    // The factor for a screen of that size.
    float FactorFor(Vector2 screen) const;
    void Apply();

protected:
    void Awake() override { Apply(); }

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 reference_{1080.0f, 2160.0f};
    float match_ = 1.0f;
    float constant_ = 1.0f;
};

class CanvasGroup final : public engine::CloneableComponent<CanvasGroup> {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// Clips the graphics below to its rectangle (axis-aligned in screen space), for drawing and for
// pointer hits; nested masks intersect.
class RectMask2D final : public engine::CloneableComponent<RectMask2D> {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cb::platform::ui
