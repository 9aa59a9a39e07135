/*
 * Ties two static hooks to live managers for this object's lifetime; construction fills them and
 * destruction empties them.
 */
#include "managers/ports/DomainPorts.h"

#include "core/clock/GameClock.h"
#include "managers/time/ITimeService.h"
#include "managers/userdata/UserDataManager.h"
#include "profile/records/UserDataCatalog.h"

namespace cb::managers {

DomainPorts::DomainPorts(ITimeService& time, UserDataManager& userData) {
    // Both lambdas hold a reference to time, so the service must outlive this binding.
    core::GameClock::Bind([&time] { return time.Current(); }, [&time] { return time.FixedDeltaTime(); });
    profile::UserDataCatalog::Bind(&userData.Registry());
}

DomainPorts::~DomainPorts() { ResetStatics(); }

void DomainPorts::ResetStatics() {
    core::GameClock::Bind({}, {});
    profile::UserDataCatalog::Bind(nullptr);
}

}  // namespace cb::managers
