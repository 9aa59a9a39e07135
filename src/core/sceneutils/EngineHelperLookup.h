#pragma once
// Finding parts of the object hierarchy by component kind, by name or by a path of names, and
// attaching a component on demand. EngineHelper holds them as functions taking the object;
// EngineHelperExtention offers the same ones in the short forms screens use. The other engine
// helpers extend the same namespace EngineHelper in their own headers.
//
// Two ways of looking below an object:
//   direct children - each child in order, active or not;
//   recursive       - the object itself and its subtree depth first, skipping inactive objects
//                     together with everything below them (GameObject::GetComponentsInChildren).
// Nothing here changes anything except GetOrAddComponent. Main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace cb::core::EngineHelper {

namespace detail {
inline std::string WithoutClone(std::string name) {
    const std::string_view clone = platform::engine::GameObject::CloneSuffix;
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone, at)) name.erase(at, clone.size());
    return name;
}
inline std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        segments.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return segments;
        start = slash + 1;
    }
}
}  // namespace detail

// The first T below go whose object is named name (any object when name is empty); see the
// two ways of looking above. Recursive can give go's own T.
template <class T>
T* FindChild(platform::engine::GameObject* go, std::string_view name, bool recursive = false) {
    if (!go) return nullptr;
    if (recursive) {
        for (T* t : go->GetComponentsInChildren<T>())
            if (name.empty() || dynamic_cast<platform::engine::Component*>(t)->GetGameObject().Name() == name) return t;
        return nullptr;
    }
    for (int i = 0; i < go->ChildCount(); ++i) {
        platform::engine::GameObject* child = go->Child(i);
        if (!name.empty() && child->Name() != name) continue;
        if (T* t = child->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
T* FindChild(platform::engine::GameObject* go, const char* name, bool recursive = false) {
    return FindChild<T>(go, std::string_view(name), recursive);
}

// The first T below go (recursive: go's own first), or nullptr.
template <class T>
T* FindChild(platform::engine::GameObject* go, bool recursive = false) {
    if (!go) return nullptr;
    if (recursive) return go->GetComponentInChildren<T>();
    for (int i = 0; i < go->ChildCount(); ++i)
        if (T* t = go->Child(i)->GetComponent<T>()) return t;
    return nullptr;
}

// The object of FindChild<Transform>(go, name, recursive).
inline platform::engine::GameObject* FindChild(platform::engine::GameObject* go, std::string_view name, bool recursive = false) {
    platform::engine::Transform* t = FindChild<platform::engine::Transform>(go, name, recursive);
    return t ? &t->GetGameObject() : nullptr;
}
inline platform::engine::GameObject* FindChild(platform::engine::GameObject* go, const char* name, bool recursive = false) {
    return FindChild(go, std::string_view(name), recursive);
}

// Walks a "/"-separated path of direct-child names level by level. At each level the first
// segment equal to the current object's own name (without "(Clone)") is dropped, so a path may
// start with it; an empty segment takes the first child.
template <class T>
T* FindChildByPath(platform::engine::GameObject* go, std::string_view path) {
    std::vector<std::string> segments = detail::SplitPath(path);
    while (go) {
        const std::string own = detail::WithoutClone(go->Name());
        for (auto it = segments.begin(); it != segments.end(); ++it) {
            if (*it == own) {
                segments.erase(it);
                break;
            }
        }
        if (segments.empty()) return nullptr;
        platform::engine::GameObject* child = FindChild(go, std::string_view(segments.front()), false);
        if (!child) return nullptr;
        segments.erase(segments.begin());
        if (segments.empty()) return child->GetComponent<T>();
        go = child;
    }
    return nullptr;
}

// Every T below go (recursive: in search order; otherwise the T of each direct child that has
// one). No object gives nullopt, not an empty list.
template <class T>
std::optional<std::vector<T*>> FindChilds(platform::engine::GameObject* go, bool recursive = false) {
    if (!go) return std::nullopt;
    if (recursive) return go->GetComponentsInChildren<T>();
    std::vector<T*> out;
    for (int i = 0; i < go->ChildCount(); ++i)
        if (T* t = go->Child(i)->GetComponent<T>()) out.push_back(t);
    return out;
}

namespace detail {
template <class T>
void CollectWithout(platform::engine::Transform& parent, std::vector<platform::engine::Transform*>& out) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        platform::engine::Transform* child = parent.GetChild(i);
        if (child->GetGameObject().GetComponent<T>()) continue;  // left out with its subtree
        out.push_back(child);
        CollectWithout<T>(*child, out);
    }
}
}  // namespace detail

// The transforms below go that have no T, parents before children; a child with a T is left
// out together with everything below it. No object gives nullopt.
template <class T>
std::optional<std::vector<platform::engine::Transform*>> IgnoreFindChilds(platform::engine::Transform* go) {
    if (!go) return std::nullopt;
    std::vector<platform::engine::Transform*> out;
    detail::CollectWithout<T>(*go, out);
    return out;
}

// go's first T, or a newly added one when it has none.
template <class T>
T& GetOrAddComponent(platform::engine::GameObject& go) {
    if (T* t = go.GetComponent<T>()) return *t;
    return go.AddComponent<T>();
}

}  // namespace cb::core::EngineHelper

namespace cb::core::EngineHelperExtention {

template <class T>
T& GetOrAddComponent(platform::engine::GameObject& go) {
    return EngineHelper::GetOrAddComponent<T>(go);
}
template <class T>
T* FindChild(platform::engine::GameObject& go, bool recursive = false) {
    return EngineHelper::FindChild<T>(&go, recursive);
}
// Direct children only.
template <class T>
T* FindChild(platform::engine::GameObject& go, std::string_view name) {
    return EngineHelper::FindChild<T>(&go, name, false);
}
template <class T>
T* FindChild(platform::engine::GameObject& go, const char* name) {
    return EngineHelper::FindChild<T>(&go, std::string_view(name), false);
}
template <class T>
T* FindChildByPath(platform::engine::GameObject& go, std::string_view path) {
    return EngineHelper::FindChildByPath<T>(&go, path);
}
template <class T>
std::optional<std::vector<T*>> FindChilds(platform::engine::GameObject& go, bool recursive = false) {
    return EngineHelper::FindChilds<T>(&go, recursive);
}

}  // namespace cb::core::EngineHelperExtention
