#pragma once
// A scene object: a name, an active flag, ordered children, a Transform and components.
// Objects are made by World (CreateGameObject, Instantiate) and belong to a scene; a root
// object is owned by its scene, every other object by its parent.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace cb::platform::engine {

class Scene;
class World;

class GameObject final : public Object {
public:
    static constexpr std::string_view DefaultName = "New Game Object";
    static constexpr std::string_view CloneSuffix = "(Clone)";

    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Activating or deactivating runs Awake/OnEnable or OnDisable across the subtree at once.
    void SetActive(bool active);

    // Hidden objects are kept out of hierarchy listings; nothing else changes.
    bool Hidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }

    // Whether the object lives in the persistent scene (survives single-mode scene loads).
    bool IsPersistent() const;
    // Set by World::Destroy; the object is freed at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    World& GetWorld() const { return *world_; }
    Scene& GetScene() const;
    Transform& GetTransform() const { return *transform_; }
    // Puts a T (a subclass of Transform) in place of the object's transform, keeping its local
    // position, rotation and scale; an object that already carries a T keeps it.
    template <class T>
    T& UseTransform() {
        static_assert(std::is_base_of_v<Transform, T>, "T must be a Transform");
        if (auto* t = dynamic_cast<T*>(transform_)) return *t;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        ReplaceTransform(std::move(owned));
        return ref;
    }

    GameObject* Parent() const { return parent_; }
    GameObject& Root();
    // Moves this object under parent (nullptr: a root of its current scene) at the end of the
    // parent's children, keeping its local transform. A parent inside this object's own
    // subtree, or of another world, is a caller fault (std::logic_error).
    void SetParent(GameObject* parent);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const GameObject& ancestor) const;

    // Adds a component (Awake and OnEnable run at once when the object is active in the
    // hierarchy and no scene is being built).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
        static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // The first component of kind T on this object (the Transform counts), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first from this object itself, children in order; objects that are not active in
    // the hierarchy (and everything below them) are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            for (auto* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    Component& ComponentAt(int index) const { return *components_.at(static_cast<size_t>(index)); }

private:
    friend class World;
    friend class Scene;

    GameObject(World& world, std::string name);

    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    // Calls visit(go) in depth-first pre-order while it returns true.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !ActiveInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (const auto& child : children_)
            if (!child->VisitSubtree(includeInactive, visit)) return false;
        return true;
    }
    std::unique_ptr<GameObject> DetachFromOwner();

    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool hidden_ = false;
    bool destroyPending_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on root objects only
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace cb::platform::engine
