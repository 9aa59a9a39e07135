#pragma once
// One shared instance of a plain class T (T derives from Singleton<T>), made on first use.
// Main thread only; the slot is unguarded.

#include <memory>

#include "core/sceneutils/ISingleton.h"

namespace cb::core {

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!_instance) _instance = std::make_unique<T>();
        return *_instance;
    }
    static bool IsInstanceCreated() { return _instance != nullptr; }
    [[deprecated("더 이상 사용되지 않습니다. 싱글톤 인스턴스는 자동으로 관리됩니다.")]] static void ReloadDomain() { _instance.reset(); }

private:
    static inline std::unique_ptr<T> _instance;
};

}  // namespace cb::core
