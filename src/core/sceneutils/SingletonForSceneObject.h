#pragma once
// A scene component T (deriving from SingletonForSceneObject<T>) with one shared instance that
// survives scene loads: made on first use of Instance(), or registered when the first instance
// wakes. Derived classes put their start-up and tear-down work in VantorelAwake and
// VantorelOnDestroy; the base uses the engine's Awake and OnDestroy. Main thread only.

#include <stdexcept>

#include "core/sceneutils/ISingleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace cb::core {

template <class T>
class SingletonForSceneObject : public engine::Component, public ISingleton {
public:
    // The registered instance; when there is none, a new object with the engine's default name
    // and a T on it (T wakes, and so registers, before this returns). Needs a current World.
    static T* Instance() {
        if (!_instance) {
            engine::World* world = engine::World::Current();
            if (!world) throw std::logic_error("SingletonForSceneObject::Instance: no World is bound");
            world->CreateGameObject().template AddComponent<T>();
        }
        return _instance.Get();
    }
    // Whether a registered instance exists that the engine has not destroyed.
    static bool IsInstanceCreated() { return static_cast<bool>(_instance); }
    // Destroys the registered instance's object when this is the registered instance.
    void Release() {
        if (T* registered = _instance.Get(); registered && IsThis(registered)) GetWorld().Destroy(GetGameObject());
    }
    [[deprecated("더 이상 사용되지 않습니다. 싱글톤 인스턴스는 자동으로 관리됩니다.")]] static void ReloadDomain() {}

protected:
    virtual void VantorelAwake() {}
    virtual void VantorelOnDestroy() {}

    void Awake() final {
        if (!_instance) _instance = static_cast<T*>(this);
        // A second instance waking is neither registered nor removed; the registered one is
        // woken and marked again.
        SingletonForSceneObject& registered = *_instance.Get();
        registered.VantorelAwake();
        GetWorld().DontDestroyOnLoad(registered.GetGameObject());
    }
    void OnDestroy() final {
        T* registered = _instance.Get();
        VantorelOnDestroy();
        if (registered && IsThis(registered)) _instance.Reset();
    }

private:
    bool IsThis(T* registered) const { return static_cast<const SingletonForSceneObject*>(registered) == this; }
    static inline engine::Ref<T> _instance;
};

}  // namespace cb::core
