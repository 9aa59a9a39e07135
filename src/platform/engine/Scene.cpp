/*
 * Gives index and list access to a scene's roots as non-owning pointers.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

namespace cb::platform::engine {

Scene::Scene(std::string address, bool persistent) : address_(std::move(address)), persistent_(persistent) {}

// Defined here, where GameObject is complete, because destroying the unique_ptr list needs the
// full type.
Scene::~Scene() = default;

GameObject* Scene::Root(int index) const {
    if (index < 0 || index >= RootCount()) return nullptr;
    return roots_[static_cast<size_t>(index)].get();
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

}  // namespace cb::platform::engine
