#pragma once
// A scene component T (deriving from SingletonForSceneObject<T>) with one shared instance that
// survives scene loads: made on first use of Instance(), or registered when the first instance
// wakes. Derived classes put their start-up and tear-down work in VantorelAwake and
// VantorelOnDestroy; the base uses the engine's Awake and OnDestroy. Main thread only.

#include <stdexcept>

#include "core/sceneutils/ISingleton.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace cb::core {

template <class T>
class SingletonForSceneObject : public platform::engine::Component, public ISingleton {
public:
    // The registered instance; when there is none, a new object with the engine's default name
    // and a T on it (T wakes, and so registers, before this returns). Needs a current World.
    static T* Instance() {
        if (!InstancePoint::IsBound()) {
            platform::engine::World* world = platform::engine::World::Current();
            if (!world) throw std::logic_error("SingletonForSceneObject::Instance: no World is bound");
            world->CreateGameObject().template AddComponent<T>();
        }
        return InstancePoint::Get().Get();
    }
    // Whether a registered instance exists that the engine has not destroyed.
    static bool IsInstanceCreated() { return InstancePoint::IsBound(); }
    // Destroys the registered instance's object when this is the registered instance.
    void Release() {
        if (T* registered = InstancePoint::Get().Get(); registered && IsThis(registered)) GetWorld().Destroy(GetGameObject());
    }
    [[deprecated("더 이상 사용되지 않습니다. 싱글톤 인스턴스는 자동으로 관리됩니다.")]] static void ReloadDomain() {}

protected:
    virtual void VantorelAwake() {}
    virtual void VantorelOnDestroy() {}

    void Awake() final {
        if (!InstancePoint::IsBound()) InstancePoint::Bind(static_cast<T*>(this));
        // A second instance waking is neither registered nor removed; the registered one is
        // woken and marked again.
        SingletonForSceneObject& registered = *InstancePoint::Get().Get();
        registered.VantorelAwake();
        GetWorld().DontDestroyOnLoad(registered.GetGameObject());
    }
    void OnDestroy() final {
        T* registered = InstancePoint::Get().Get();
        VantorelOnDestroy();
        if (registered && IsThis(registered)) InstancePoint::Reset();
    }

private:
    bool IsThis(T* registered) const { return static_cast<const SingletonForSceneObject*>(registered) == this; }
    // One slot per T: the value type tells them apart under the one name. A destroyed
    // instance reads as unbound (the handle tests false).
    using InstancePoint = StaticAccessPoint<"SingletonForSceneObject", platform::engine::Ref<T>>;
};

}  // namespace cb::core
