#pragma once
// Marker of the singleton bases (Singleton, SingletonForSceneObject, SingletonSceneObjectForScene).

namespace cb::core {

class ISingleton {
public:
    virtual ~ISingleton() = default;
};

}  // namespace cb::core
