/*
 * Fills a view's component slots by child name and gives access to pointer events and rect
 * offsets. Bind passes BindNames the member names and a typed finder; Get later reads the slots by
 * enumeration value, so Bind has to come first, usually in Initialize, which Awake calls. The
 * event functions keep nothing in the view: their state lives in the target object's
 * UIEventHandler.
 */
#include "ui/framework/UIBase.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/common/TypeName.h"
#include "core/sceneutils/EngineHelperLookup.h"
#include "platform/base/Log.h"
#include "platform/ui/RectTransform.h"

namespace cb::ui {

namespace {
// A member with one of these exact names takes the component from the view's own object, so no
// child of that name is searched for. Keep the array size equal to the number of names: a spare
// entry would be an empty name.
constexpr std::array<std::string_view, 10> kWrapperNames{"UICheck",     "UIInputField", "UIText",  "UIButton", "UITextPro",
                                                          "UIScrollbar", "UIScrollView", "UIImage", "UIToggle", "UISlider"};
}  // namespace

std::string BindTypeName(const std::type_info& type) {
    std::string name = core::DemangledTypeName(type);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool UIBase::IsWrapperName(std::string_view path) {
    return std::find(kWrapperNames.begin(), kWrapperNames.end(), path) != kWrapperNames.end();
}

platform::engine::GameObject* UIBase::FindPath(platform::engine::GameObject& own, const std::string& path) {
    platform::engine::Transform* t = core::EngineHelper::FindChildByPath<platform::engine::Transform>(&own, path);
    return t ? &t->GetGameObject() : nullptr;
}

void UIBase::BindNames(const std::type_info& type, std::vector<std::string_view> names, Finder find) {
    // Braced initialisers are evaluated left to right, so the size is read before the names are
    // moved away. Putting names ahead of slots in Binding would break this.
    Binding binding{&type, std::vector<void*>(names.size(), nullptr), std::move(names)};
    for (size_t i = 0; i < binding.names.size(); ++i) {
        std::string path(binding.names[i]);
        // "Relic_Icon" becomes "Relic/Icon", the child Icon under Relic.
        std::replace(path.begin(), path.end(), '_', '/');
        binding.slots[i] = find(GetGameObject(), path);
        // A missing child keeps its null slot, so the later slots still line up with their
        // enumeration values.
        if (!binding.slots[i]) log::Error(fmt::format("UIBase Bind Error\nT : {}\nPath : {}", BindTypeName(type), path));
    }
    // Get finds a binding by T alone, so there is one entry per component type, even when a second
    // Bind uses another enumeration.
    auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.type == &type; });
    if (it != bindings_.end()) *it = std::move(binding);
    else bindings_.push_back(std::move(binding));
}

void UIBase::LogEmptySlot(const Binding& b, size_t index) const {
    const std::string_view member = index < b.names.size() ? b.names[index] : std::string_view{};
    log::Error(fmt::format("UIBase Get Error\nT : {} : {} : {}", BindTypeName(*b.type), member, index));
}

void UIBase::LogUnbound(const std::type_info& type, std::string_view member, long long /*index*/) {
    log::Error(fmt::format("UIBase Get Error\nT : {} : {}", BindTypeName(type), member));
}

void UIBase::Awake() {
    Initialize();
}

void UIBase::Start() {
    UISet();
}

namespace {
UIEventHandler& HandlerOf(platform::engine::GameObject& go) {
    if (auto* h = go.GetComponent<UIEventHandler>()) return *h;
    return go.AddComponent<UIEventHandler>();
}
}  // namespace

void UIBase::BindEvent(platform::engine::GameObject& go, const Handler& handler, UIEvent kind) {
    HandlerOf(go).Add(kind, handler);
}

// Handlers are matched by shared pointer, so pass the one given to BindEvent; a new MakeHandler of
// the same function does not match.
void UIBase::UnBindEvent(platform::engine::GameObject& go, const Handler& handler, UIEvent kind) {
    HandlerOf(go).Remove(kind, handler);
}

void UIBase::UnBindEvent(platform::engine::GameObject& go, UIEvent kind) {
    HandlerOf(go).Clear(kind);
}

void UIBase::UnBindEventAll(platform::engine::GameObject& go) {
    HandlerOf(go).ClearAll();
}

const UIEventHandler::Chain* UIBase::GetEvent(platform::engine::GameObject& go, UIEvent kind) {
    return HandlerOf(go).GetChain(kind);
}

platform::ui::RectTransform& UIBase::Rect() const {
    return platform::ui::RectTransform::Of(GetGameObject());
}

float UIBase::OffsetMaxX() const { return Rect().OffsetMax().x; }
float UIBase::OffsetMaxY() const { return Rect().OffsetMax().y; }
float UIBase::OffsetMinX() const { return Rect().OffsetMin().x; }
float UIBase::OffsetMinY() const { return Rect().OffsetMin().y; }

// Takes the inset from the right as a positive number: 20 stores -20, and OffsetMaxX then returns
// -20. The y part is read first because the rect takes both parts together.
void UIBase::SetOffsetMaxX(float v) {
    Vector2 o = Rect().OffsetMax();
    Rect().SetOffsetMax({-v, o.y});
}
void UIBase::SetOffsetMaxY(float v) {
    Vector2 o = Rect().OffsetMax();
    Rect().SetOffsetMax({o.x, v});
}
void UIBase::SetOffsetMinX(float v) {
    Vector2 o = Rect().OffsetMin();
    Rect().SetOffsetMin({v, o.y});
}
void UIBase::SetOffsetMinY(float v) {
    Vector2 o = Rect().OffsetMin();
    Rect().SetOffsetMin({o.x, -v});
}

}  // namespace cb::ui
