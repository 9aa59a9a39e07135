/*
 * Encrypts and authenticates text on its way into the preferences and reverses this on the way
 * out. Configure fills one process-wide state with the keys, and the storing, reading and
 * converting operations reach it through Require, which throws until then. SetString writes what
 * Encrypt builds; GetString tries Decrypt first and turns to the earlier form only for text
 * without the stored prefix, and only when migration is on. A value read that way goes back
 * through SetString, so the next read takes the normal path.
 */
#include "core/prefs/SecurePrefs.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"
#include "platform/io/Aes256Cbc.h"
#include "platform/io/Base64.h"
#include "platform/io/HmacSha256.h"
#include "platform/io/SecureRandom.h"

namespace cb::core {

namespace {

constexpr std::size_t kIvSize = platform::io::Aes256Cbc::IvSize;
constexpr std::size_t kTagSize = 32;
constexpr std::string_view kCipherKeyLabel = "SecurePrefs.Cipher";
constexpr std::string_view kMacKeyLabel = "SecurePrefs.Mac";

// The span only borrows the characters, so the text must outlive it.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    }
    return true;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::span<const uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t lead = bytes[i];
        std::size_t extra = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the input: a three-byte
        // lead at index 0 of a two-byte input gives 2 >= 2 and is refused.
        if (i + extra >= bytes.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29
            // gives 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by the number of continuation bytes, the smallest code point that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
        static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (point < kMinimum[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

struct State {
    bool Configured = false;
    IPreferences* Preferences = nullptr;
    std::array<uint8_t, 32> RawKey{};     // the configured key: the earlier form's cipher key
    std::array<uint8_t, 32> CipherKey{};  // derived: AES key of the stored form
    std::array<uint8_t, 32> MacKey{};     // derived: HMAC key of the stored form
    std::array<uint8_t, kIvSize> LegacyIv{};
    bool HasLegacyIv = false;
    bool MigrateLegacyValues = false;
    std::function<void(std::span<uint8_t>)> RandomBytes;

    // OPENSSL_cleanse is used because the compiler may drop an ordinary overwrite of memory that
    // is not read again. Every field returns to its unconfigured value, so nothing of an earlier
    // configuration carries over into the next.
    void Wipe() {
        OPENSSL_cleanse(RawKey.data(), RawKey.size());
        OPENSSL_cleanse(CipherKey.data(), CipherKey.size());
        OPENSSL_cleanse(MacKey.data(), MacKey.size());
        OPENSSL_cleanse(LegacyIv.data(), LegacyIv.size());
        Configured = false;
        Preferences = nullptr;
        HasLegacyIv = false;
        MigrateLegacyValues = false;
        RandomBytes = nullptr;
    }
};

State& Current() {
    static State state;
    return state;
}

State& Require() {
    State& state = Current();
    if (!state.Configured) throw std::logic_error("[SecurePrefs] Not configured: call SecurePrefs::Configure first");
    return state;
}

// Encrypt and Decrypt both build the tag's input here, so the two cannot drift apart. Covering the
// prefix ties the tag to this stored form as well as to the bytes.
std::vector<uint8_t> MacInput(std::span<const uint8_t> ivAndCipher) {
    const std::string_view prefix = SecurePrefs::StoredPrefix;
    std::vector<uint8_t> input(prefix.size() + ivAndCipher.size());
    std::copy(prefix.begin(), prefix.end(), input.begin());
    std::copy(ivAndCipher.begin(), ivAndCipher.end(), input.begin() + static_cast<std::ptrdiff_t>(prefix.size()));
    return input;
}

// The earlier form: Base64 of AES-256-CBC under the configured key and the one fixed vector.
std::optional<std::string> DecryptLegacy(const State& state, std::string_view stored) {
    if (!state.HasLegacyIv) return std::nullopt;
    auto cipher = platform::io::Base64::Decode(stored);
    if (!cipher) return std::nullopt;
    auto plain = platform::io::Aes256Cbc::Decrypt(state.RawKey, state.LegacyIv, *cipher);
    // This form has no tag, and a wrong decryption can still end in valid padding, so bytes that
    // are not UTF-8 count as a failure too.
    if (!plain || !IsUtf8(*plain)) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

}  // namespace

// All checks come before the wipe, so a refused call leaves the earlier configuration working.
// Configured is set last, once every field is in place.
void SecurePrefs::Configure(SecurePrefsSettings settings) {
    if (settings.Preferences == nullptr) throw std::invalid_argument("[SecurePrefs] The preferences are missing");
    if (settings.Key.size() != 32 || !IsAscii(settings.Key)) {
        throw std::invalid_argument("[SecurePrefs] The key must be 32 ASCII characters");
    }
    if (!settings.IV.empty() && (settings.IV.size() != kIvSize || !IsAscii(settings.IV))) {
        throw std::invalid_argument("[SecurePrefs] The vector must be empty or 16 ASCII characters");
    }
    State& state = Current();
    state.Wipe();
    std::copy(settings.Key.begin(), settings.Key.end(), state.RawKey.begin());
    // Two labels give two independent keys from one root, so the cipher and the tag do not share a
    // key. Changing a label makes values that are already stored unreadable.
    state.CipherKey = platform::io::HmacSha256::Compute(state.RawKey, Bytes(kCipherKeyLabel));
    state.MacKey = platform::io::HmacSha256::Compute(state.RawKey, Bytes(kMacKeyLabel));
    state.HasLegacyIv = !settings.IV.empty();
    if (state.HasLegacyIv) std::copy(settings.IV.begin(), settings.IV.end(), state.LegacyIv.begin());
    state.Preferences = settings.Preferences;
    state.MigrateLegacyValues = settings.MigrateLegacyValues;
    state.RandomBytes = std::move(settings.RandomBytes);
    state.Configured = true;
    // The settings were taken by value, so this clears the function's own copies of the key and
    // vector; strings the caller still holds are not touched.
    OPENSSL_cleanse(settings.Key.data(), settings.Key.size());
    OPENSSL_cleanse(settings.IV.data(), settings.IV.size());
}

bool SecurePrefs::IsConfigured() { return Current().Configured; }

void SecurePrefs::ResetStatics() { Current().Wipe(); }

// Builds the payload in the order Decrypt cuts it apart: vector, cipher text, tag. A five-byte
// text pads to one 16-byte block, so the payload is 16 + 16 + 32 = 64 bytes before Base64.
std::string SecurePrefs::Encrypt(std::string_view plainText) {
    const State& state = Require();
    std::array<uint8_t, kIvSize> iv{};
    if (state.RandomBytes) {
        state.RandomBytes(iv);
    } else {
        platform::io::SecureRandom::Fill(iv);
    }
    const std::vector<uint8_t> cipher = platform::io::Aes256Cbc::Encrypt(state.CipherKey, iv, Bytes(plainText));
    std::vector<uint8_t> payload(iv.begin(), iv.end());
    payload.insert(payload.end(), cipher.begin(), cipher.end());
    // Computed while the payload holds only the vector and cipher text; the tag must be appended
    // afterwards, or it would not match what Decrypt checks.
    const platform::io::HmacSha256::Tag tag = platform::io::HmacSha256::Compute(state.MacKey, MacInput(payload));
    payload.insert(payload.end(), tag.begin(), tag.end());
    return std::string(StoredPrefix) + platform::io::Base64::Encode(payload);
}

std::optional<std::string> SecurePrefs::Decrypt(std::string_view cipherText) {
    const State& state = Require();
    if (!cipherText.starts_with(StoredPrefix)) return std::nullopt;
    auto payload = platform::io::Base64::Decode(cipherText.substr(StoredPrefix.size()));
    if (!payload) return std::nullopt;
    const std::size_t size = payload->size();
    // Padding gives even an empty text one full block, so the shortest payload is 16 + 16 + 32 =
    // 64 bytes. The check also keeps the subtraction below from wrapping around.
    if (size < kIvSize + platform::io::Aes256Cbc::BlockSize + kTagSize) return std::nullopt;
    // A payload of 80 bytes leaves 80 - 16 - 32 = 32, two whole blocks.
    const std::size_t cipherSize = size - kIvSize - kTagSize;
    if (cipherSize % platform::io::Aes256Cbc::BlockSize != 0) return std::nullopt;
    // The spans from here on view the payload in place, so it must stay alive and unchanged until
    // the decryption is done.
    const std::span<const uint8_t> all(*payload);
    const std::span<const uint8_t> authenticated = all.first(kIvSize + cipherSize);
    // The tag is checked before anything is decrypted, so altered text is turned away without
    // reaching the cipher or its padding check.
    if (!platform::io::HmacSha256::Verify(state.MacKey, MacInput(authenticated), all.last(kTagSize))) return std::nullopt;
    auto plain = platform::io::Aes256Cbc::Decrypt(state.CipherKey, all.first(kIvSize), all.subspan(kIvSize, cipherSize));
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

void SecurePrefs::SetString(std::string_view key, std::string_view value) {
    State& state = Require();
    state.Preferences->SetString(key, Encrypt(value));
}

// May be true for a value that GetString refuses and reports as empty.
bool SecurePrefs::HasKey(std::string_view key) { return Require().Preferences->HasKey(key); }

std::string SecurePrefs::GetString(std::string_view key) {
    State& state = Require();
    const std::string stored = state.Preferences->GetString(key, "");
    // A missing key and a stored empty text end here without a warning. An encrypted empty value
    // is not empty as stored and goes through Decrypt.
    if (stored.empty()) return stored;
    if (auto plain = Decrypt(stored)) return *plain;

    const std::string name(key);
    // Text with the prefix never reaches the migration below, even when that is switched on;
    // otherwise a damaged value would be taken for plain text and stored anew.
    if (std::string_view(stored).starts_with(StoredPrefix)) {
        log::Warning("[SecurePrefs] The value under \"" + name + "\" does not authenticate; it was not used");
        return {};
    }
    if (!state.MigrateLegacyValues) {
        log::Warning("[SecurePrefs] The value under \"" + name + "\" is not in the encrypted form; it was not used");
        return {};
    }
    // Opted in: a value of the earlier form (fixed-vector cipher text, or plain text from
    // before encryption) is taken once and re-stored in the authenticated form.
    std::optional<std::string> legacy = DecryptLegacy(state, stored);
    // Text that DecryptLegacy cannot read counts as plain text and is taken exactly as stored.
    const bool wasCipherText = legacy.has_value();
    std::string plain = wasCipherText ? std::move(*legacy) : stored;
    // Encryption finishes before the preferences are written, so if it throws, the old text is
    // still there for another try.
    SetString(key, plain);
    log::Info("[SecurePrefs] Re-stored the " + std::string(wasCipherText ? "fixed-vector" : "plain") +
              " value under \"" + name + "\" in the authenticated form");
    return plain;
}

}  // namespace cb::core
