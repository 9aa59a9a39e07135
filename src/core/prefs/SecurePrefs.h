#pragma once
// Text values kept encrypted in the device's key-value preferences (static; main thread only).
//
// Stored form of a value: "v2:" followed by the Base64 text of IV (16 bytes, fresh random per
// value) + AES-256-CBC/PKCS#7 cipher text of the value's UTF-8 bytes + HMAC-SHA256 tag (32
// bytes) over "v2:" + IV + cipher text (encrypt-then-MAC). Cipher and MAC keys are derived from
// the configured 32-character key; the preference key itself is stored unchanged.
//
// A stored value that does not authenticate is never used: GetString gives the empty text,
// logs a warning and leaves the stored text as it is. Values of the earlier form (one fixed
// vector, no tag, or plain text written before encryption) are read only when the deployment
// opts in with MigrateLegacyValues; they are then re-stored in the authenticated form.
//
// Key and vector are settings (Configure), never built into the code; they are never logged.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cb {
class IPreferences;
}

namespace cb::core {

struct SecurePrefsSettings {
    // The device preferences; must outlive the configuration.
    IPreferences* Preferences = nullptr;
    // 32 ASCII characters: the AES-256 key (its bytes), and the root of the derived keys.
    std::string Key;
    // 16 ASCII characters, or empty: the fixed vector of the earlier form, used only to read
    // such values while MigrateLegacyValues is set.
    std::string IV;
    // Read values of the earlier form (fixed-vector cipher text without a tag, or plain text)
    // once and re-store them in the authenticated form. Such values cannot be told from
    // tampered ones, so this stays off unless old installations must keep their values.
    bool MigrateLegacyValues = false;
    // Source of the per-value vectors; empty: the operating system's secure generator.
    std::function<void(std::span<uint8_t>)> RandomBytes;
};

class SecurePrefs {
public:
    static constexpr std::string_view StoredPrefix = "v2:";

    // Binds the settings (replacing earlier ones). A missing preferences object, a key that is
    // not 32 ASCII characters or a vector that is neither empty nor 16 ASCII characters is a
    // caller fault (std::invalid_argument).
    static void Configure(SecurePrefsSettings settings);
    static bool IsConfigured();
    // Forgets the settings (and wipes the derived keys).
    static void ResetStatics();

    // Every operation below needs Configure first (std::logic_error otherwise).

    // Stores Encrypt(value) under key (the preferences are not flushed).
    static void SetString(std::string_view key, std::string_view value);
    // The value under key; the empty text when the key is missing, empty, or holds a value that
    // is not usable (see the file comment).
    static std::string GetString(std::string_view key);
    // Whether the preferences hold anything under key, in whatever form.
    static bool HasKey(std::string_view key);

    // The stored form of plainText; a failure of the generator or the cipher throws.
    static std::string Encrypt(std::string_view plainText);
    // The plain text of a stored form; none when the text is not a well-formed stored form or
    // does not authenticate.
    static std::optional<std::string> Decrypt(std::string_view cipherText);
};

}  // namespace cb::core
