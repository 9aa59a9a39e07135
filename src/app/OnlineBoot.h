#pragma once
// The boot's server side: the backend client over verified HTTPS, the server gate's backend port,
// the version check, the device's guest account and the player profile's load, as the steps of
// GameBootstrap. Made by the program (and the tests) once per root scope; its destructor unbinds
// what it bound and shuts the client down.
//
// The gate's views and reboot are the caller's: it binds NetGate's ports with GateBackend()
// (the program with its popups, a test with recorders). The web requests are polled by the
// caller's frame loop (Web().Poll() each frame).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "app/GameBootstrap.h"

namespace cb {
class IPreferences;
}
namespace cb::platform::io {
class CurlWebRequests;
}
namespace cb::managers {
class UserDataManager;
}
namespace cb::tables {
class IRuntimeSpecDataCache;
}
namespace cb::session {
class IGateBackend;
class PlayerDataSyncHandler;
}  // namespace cb::session

namespace cb::app {

struct OnlineBootSettings {
    // The backend's address ("https://127.0.0.1:PORT").
    std::string ServerUrl;
    // The certificate the server's must match (the local backend's own, in its data folder).
    std::string CertificatePath;
    std::string AppVersion = "1.0.0";
    std::string BundleName = "com.example.cardbattle";
    std::string DeviceId;
    int32_t TimeoutSeconds = 10;
};

// What the boot's table and language steps work on: the runtime table cache (which answers the
// shipped tables where it holds nothing newer) and the table service's loads.
struct OnlineBootTables {
    tables::IRuntimeSpecDataCache* Cache = nullptr;
    // The table service's load of a payload as a version (SpecManager::Load).
    std::function<bool(int32_t version, std::span<const uint8_t> payload)> Load;
    // The tables already on the device, when the server names no version.
    std::function<bool()> LoadLocal;
    // Hands a language table to the localization (the texts loaded and those loaded later).
    std::function<platform::async::Task<void>(const std::string& languageJson)> ApplyLanguage;
};

class OnlineBoot {
public:
    // userData: the player records the profile loads into; preferences: the device's, where the
    // guest account's id and the last uid are kept (both outlive this object).
    OnlineBoot(OnlineBootSettings settings, managers::UserDataManager& userData, IPreferences& preferences);
    ~OnlineBoot();
    OnlineBoot(const OnlineBoot&) = delete;
    OnlineBoot& operator=(const OnlineBoot&) = delete;

    // The device's id kept in its preferences (made once, a random GUID).
    static std::string DeviceIdOf(IPreferences& preferences);

    // The tables the boot brings up to the server's versions (none bound: those steps are left
    // empty). Bound before Steps; they must outlive this object.
    void BindTables(OnlineBootTables tables);

    // The version check, the login, the account change, the localization from the cached
    // language table, the table and language sync (with BindTables), the profile and the gate's
    // interactive mode and the reminders once ready; the rest of the steps are left empty for
    // the caller to fill.
    BootSteps Steps();

    platform::io::CurlWebRequests& Web();
    session::IGateBackend& GateBackend();
    session::PlayerDataSyncHandler& Sync();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace cb::app
