#pragma once
// The static ports through which the domain libraries reach the application's managers, bound
// in one place: the game clock to the time service (its server-corrected time and magnified
// fixed step) and the player-record catalog to the registry. The binding lasts as long as this
// object: dropping it resets both ports, so no test (and no reboot) ever reads a manager that is
// gone. Only one binding is meant to exist at a time (the application's, or a test's).

namespace cb::managers {

class ITimeService;
class UserDataManager;

class DomainPorts {
public:
    DomainPorts(ITimeService& time, UserDataManager& userData);
    ~DomainPorts();
    DomainPorts(const DomainPorts&) = delete;
    DomainPorts& operator=(const DomainPorts&) = delete;

    // Both ports back to unbound (tests that bound them another way).
    static void ResetStatics();
};

}  // namespace cb::managers
