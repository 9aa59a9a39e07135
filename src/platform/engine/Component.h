#pragma once
// The base of everything attached to a GameObject. The World calls the life-cycle callbacks in
// this order (see README.md for the full rules):
//   Awake       once, when the object is first active in the hierarchy (also if disabled)
//   OnEnable    each time the component becomes enabled on an object active in the hierarchy
//   Start       once, before the component's first FixedUpdate/Update (at the next start pass)
//   FixedUpdate / Update / LateUpdate   each frame while enabled and active, after Start
//   OnDisable   each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy   once, when destroyed, only if Awake ran
//   OnApplicationPause(bool) / OnApplicationFocus(bool) / OnApplicationQuit  while enabled and active

#include <memory>

#include "platform/engine/Object.h"

namespace cb::platform::engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override = default;
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    // The component's own switch; the Transform is always enabled.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy (OnEnable has run, OnDisable not).
    bool IsActiveAndEnabled() const { return enableCalled_; }
    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

    // A copy of this component for Instantiate; components that cannot be copied give nullptr
    // (CloneableComponent<T> implements it through T's copy constructor).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    Component() = default;
    // Copies the component's own state; the copy belongs to no object and has not woken.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
};

// Implements Clone through the derived type's copy constructor.
template <class Derived, class Base = Component>
class CloneableComponent : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    CloneableComponent() = default;
    CloneableComponent(const CloneableComponent& other) : Base(other) {}
};

}  // namespace cb::platform::engine
