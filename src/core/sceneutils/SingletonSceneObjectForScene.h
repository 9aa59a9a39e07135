#pragma once
// A scene component T (deriving from SingletonSceneObjectForScene<T>) whose newest woken
// instance is the shared one; it lives and dies with its scene, and Instance() never creates.
// Main thread only.

#include "core/sceneutils/ISingleton.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace cb::core {

template <class T>
class SingletonSceneObjectForScene : public platform::engine::Component, public ISingleton {
public:
    static T* Instance() { return InstancePoint::Get().Get(); }
    static bool IsInstanceCreated() { return InstancePoint::IsBound(); }

protected:
    virtual void VantorelAwake() {}
    virtual void VantorelOnDestroy() {}

    void Awake() final {
        // The newest instance wins; the older component goes (its object stays) without its
        // VantorelOnDestroy, since it is no longer the registered one when it is destroyed.
        if (T* old = InstancePoint::Get().Get(); old && !IsThis(old)) GetWorld().Destroy(static_cast<platform::engine::Component&>(*old));
        InstancePoint::Bind(static_cast<T*>(this));
        VantorelAwake();
    }
    void OnDestroy() final {
        if (T* registered = InstancePoint::Get().Get(); registered && IsThis(registered)) {
            VantorelOnDestroy();
            InstancePoint::Reset();
        }
    }

private:
    bool IsThis(T* registered) const { return static_cast<const SingletonSceneObjectForScene*>(registered) == this; }
    // One slot per T: the value type tells them apart under the one name.
    using InstancePoint = StaticAccessPoint<"SingletonSceneObjectForScene", platform::engine::Ref<T>>;
};

}  // namespace cb::core
