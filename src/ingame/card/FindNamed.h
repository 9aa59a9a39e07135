#pragma once
// Finding a card face's parts by object name below its root.

#include <string_view>

#include "platform/engine/GameObject.h"

namespace cb::ingame {

// The first object of that name below root (depth first, inactive ones included).
inline platform::engine::GameObject* FindNamed(platform::engine::GameObject& root, std::string_view name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        platform::engine::GameObject& child = *root.Child(i);
        if (child.Name() == name) return &child;
        if (platform::engine::GameObject* deeper = FindNamed(child, name)) return deeper;
    }
    return nullptr;
}

template <class T>
T* FindNamedComponent(platform::engine::GameObject& root, std::string_view name) {
    platform::engine::GameObject* go = FindNamed(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace cb::ingame
