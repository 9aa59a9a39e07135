#pragma once
// One shared instance of a plain class T (T derives from Singleton<T>), made on first use.
// Main thread only; the slot (a static access point) is unguarded.

#include <memory>

#include "core/sceneutils/ISingleton.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::core {

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!InstancePoint::IsBound()) InstancePoint::Bind(std::make_unique<T>());
        return *InstancePoint::Get();
    }
    static bool IsInstanceCreated() { return InstancePoint::IsBound(); }
    [[deprecated("더 이상 사용되지 않습니다. 싱글톤 인스턴스는 자동으로 관리됩니다.")]] static void ReloadDomain() { InstancePoint::Reset(); }

private:
    // One slot per T: the value type tells them apart under the one name.
    using InstancePoint = StaticAccessPoint<"Singleton", std::unique_ptr<T>>;
};

}  // namespace cb::core
