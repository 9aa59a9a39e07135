#pragma once
// Arbitrary text stored under a preference key and read back through SecurePrefs must never
// crash, and a value must only ever come back when it authenticates: without migration a
// non-empty answer must be exactly what Decrypt gives and the stored text stays untouched;
// with migration a tagged but broken value still reads empty and stays, while an untagged one
// is re-stored in a form that decrypts to the answer.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/prefs/SecurePrefs.h"
#include "platform/base/MemoryPreferences.h"

namespace cb::fuzz::secure_prefs {

inline constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuv";
inline constexpr const char* kIv = "fedcba9876543210";

inline void Configure(cb::MemoryPreferences& prefs, bool migrate) {
    cb::core::SecurePrefsSettings settings;
    settings.Preferences = &prefs;
    settings.Key = kKey;
    settings.IV = kIv;
    settings.MigrateLegacyValues = migrate;
    cb::core::SecurePrefs::Configure(std::move(settings));
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    using cb::core::SecurePrefs;
    const std::string stored(reinterpret_cast<const char*>(data), size);
    cb::MemoryPreferences prefs;

    Configure(prefs, false);
    prefs.SetString("K", stored);
    const auto decrypted = SecurePrefs::Decrypt(stored);
    const std::string strict = SecurePrefs::GetString("K");
    if (!strict.empty() && (!decrypted || *decrypted != strict)) std::abort();
    if (prefs.GetString("K") != stored) std::abort();

    Configure(prefs, true);
    const std::string migrated = SecurePrefs::GetString("K");
    const std::string after = prefs.GetString("K");
    const bool tagged = stored.rfind(SecurePrefs::StoredPrefix, 0) == 0;
    if (decrypted) {
        if (migrated != *decrypted || after != stored) std::abort();
    } else if (tagged || stored.empty()) {
        if (!migrated.empty() || after != stored) std::abort();
    } else {
        const auto again = SecurePrefs::Decrypt(after);
        if (!again || *again != migrated) std::abort();
    }
    SecurePrefs::ResetStatics();
    return 0;
}

}  // namespace cb::fuzz::secure_prefs
