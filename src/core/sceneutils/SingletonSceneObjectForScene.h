#pragma once
// A scene component T (deriving from SingletonSceneObjectForScene<T>) whose newest woken
// instance is the shared one; it lives and dies with its scene, and Instance() never creates.
// Main thread only.

#include "core/sceneutils/ISingleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace cb::core {

template <class T>
class SingletonSceneObjectForScene : public engine::Component, public ISingleton {
public:
    static T* Instance() { return _instance.Get(); }
    static bool IsInstanceCreated() { return static_cast<bool>(_instance); }

protected:
    virtual void VantorelAwake() {}
    virtual void VantorelOnDestroy() {}

    void Awake() final {
        // The newest instance wins; the older component goes (its object stays) without its
        // VantorelOnDestroy, since it is no longer the registered one when it is destroyed.
        if (T* old = _instance.Get(); old && !IsThis(old)) GetWorld().Destroy(static_cast<engine::Component&>(*old));
        _instance = static_cast<T*>(this);
        VantorelAwake();
    }
    void OnDestroy() final {
        if (T* registered = _instance.Get(); registered && IsThis(registered)) {
            VantorelOnDestroy();
            _instance.Reset();
        }
    }

private:
    bool IsThis(T* registered) const { return static_cast<const SingletonSceneObjectForScene*>(registered) == this; }
    static inline engine::Ref<T> _instance;
};

}  // namespace cb::core
