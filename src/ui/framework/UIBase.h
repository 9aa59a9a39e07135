#pragma once
// The base of every screen, popup, widget and list cell. A UI class names the children it
// needs by the members of small enumerations declared inside it, one per component kind, and
// binds them once; afterwards it reaches a child by an enumeration value without searching.
//
// A binding enumeration is written by hand beside a friend that gives its member names in
// value order (members numbered from 0 without gaps; "_" in a name stands for "/"):
//
//   class UIRelicView : public UIFrame {
//       enum class UIImageE { Fade, Relic_Icon };
//       friend constexpr auto BindingNames(UIImageE) { return std::to_array<std::string_view>({"Fade", "Relic_Icon"}); }
//       void Initialize() override { UIFrame::Initialize(); Bind<Image, UIImageE>(); }
//   };
//
// Life cycle: Initialize runs when the component wakes (before anything else uses it), UISet
// once before its first frame. Missing children are logged, never thrown.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "ui/framework/UIEventHandler.h"

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {


class UIBase : public platform::engine::Component {
public:
    using Handler = UIEventHandler::HandlerRef;

    bool IsInitialized() const { return isInitialized_; }
    virtual void Initialize() { isInitialized_ = true; }
    virtual void UISet() {}

    // Binds one T for each member of E (see the header comment); a second Bind for the same T
    // replaces the first.
    template <class T, class E>
    void Bind() {
        constexpr auto names = BindingNames(E{});
        std::vector<std::string_view> list(names.begin(), names.end());
        BindNames(typeid(T), std::move(list), [](platform::engine::GameObject& go, const std::string& path) -> void* {
            return static_cast<void*>(FindForBinding<T>(go, path));
        });
    }

    // The bound T of that member, or none (logged).
    template <class T, class E>
    T* Get(E value) const {
        const auto index = static_cast<size_t>(value);
        for (const Binding& b : bindings_) {
            if (b.type != &typeid(T)) continue;
            if (index < b.slots.size() && b.slots[index]) return static_cast<T*>(b.slots[index]);
            LogEmptySlot(b, index);
            return nullptr;
        }
        LogUnbound(typeid(T), MemberName(value), static_cast<long long>(index));
        return nullptr;
    }

    // Pointer handlers on any object: a handler attached twice runs once, at the place of its
    // last attachment. Each adds a UIEventHandler to the object when it has none.
    static void BindEvent(platform::engine::GameObject& go, const Handler& handler, UIEvent kind);
    static void UnBindEvent(platform::engine::GameObject& go, const Handler& handler, UIEvent kind);
    static void UnBindEvent(platform::engine::GameObject& go, UIEvent kind);
    static void UnBindEventAll(platform::engine::GameObject& go);
    static const UIEventHandler::Chain* GetEvent(platform::engine::GameObject& go, UIEvent kind);
    // A handler reference from a plain function, for BindEvent.
    static Handler MakeHandler(UIEventHandler::Handler fn) { return std::make_shared<UIEventHandler::Handler>(std::move(fn)); }

    // The component's rect transform (put in place of the plain transform when missing).
    platform::ui::RectTransform& Rect() const;
    // The stored offsets; the setters of OffsetMaxX and OffsetMinY write the negated value.
    float OffsetMaxX() const;
    float OffsetMaxY() const;
    float OffsetMinX() const;
    float OffsetMinY() const;
    void SetOffsetMaxX(float v);
    void SetOffsetMaxY(float v);
    void SetOffsetMinX(float v);
    void SetOffsetMinY(float v);

    // The wrapper kinds a member may name to take the component on the own object.
    static bool IsWrapperName(std::string_view path);

protected:
    void Awake() override;
    void Start() override;

private:
    struct Binding {
        const std::type_info* type;
        std::vector<void*> slots;
        std::vector<std::string_view> names;
    };
    using Finder = void* (*)(platform::engine::GameObject&, const std::string&);

    template <class T>
    static T* FindForBinding(platform::engine::GameObject& own, const std::string& path);
    static platform::engine::GameObject* FindPath(platform::engine::GameObject& own, const std::string& path);

    template <class E>
    static std::string_view MemberName(E value) {
        constexpr auto names = BindingNames(E{});
        const auto index = static_cast<size_t>(value);
        return index < names.size() ? names[index] : std::string_view{};
    }

    void BindNames(const std::type_info& type, std::vector<std::string_view> names, Finder find);
    void LogEmptySlot(const Binding& b, size_t index) const;
    static void LogUnbound(const std::type_info& type, std::string_view member, long long index);

    std::vector<Binding> bindings_;
    bool isInitialized_ = false;
};

// The base of composite views: buttons, popups, scenes, scroll lists and their cells.
class UIFrame : public UIBase {};

// A screen-filling view.
class UIScene : public UIFrame {};

template <class T>
T* UIBase::FindForBinding(platform::engine::GameObject& own, const std::string& path) {
    if (IsWrapperName(path)) return own.GetComponent<T>();
    platform::engine::GameObject* target = FindPath(own, path);
    return target ? target->GetComponent<T>() : nullptr;
}

// A readable name of a component type for log lines ("cb::ui::Image" -> "Image").
std::string BindTypeName(const std::type_info& type);

}  // namespace cb::ui
