#pragma once
// The static access point through which rule code reaches the player records. The manager
// binds the registry at start-up; rule code reads Current at each use and never keeps it.
// Unbound, readers answer as for a player without data.

#include "platform/base/StaticAccessPoint.h"
#include "profile/records/IUserDataSource.h"

namespace cb::profile {

class UserDataCatalog {
public:
    static IUserDataSource* Current();
    // Null unbinds (tests, reboot).
    static void Bind(IUserDataSource* source);

private:
    using Point = StaticAccessPoint<"UserDataCatalog", IUserDataSource*>;
};

}  // namespace cb::profile
