/*
 * Tests string preferences that are encrypted and authenticated before they are stored.
 * SecurePrefs keeps its settings in static state, so the fixture configures it before each test
 * and resets it afterwards. Tests write through SecurePrefs and look at the raw text in the
 * in-memory preferences, or plant raw text there and read it back through SecurePrefs. Stored
 * values start with "v2:", and text without that mark is accepted only while migration is on.
 */
#include "core/prefs/SecurePrefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/io/Aes256Cbc.h"
#include "platform/io/Base64.h"

namespace cb::core {
namespace {

constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuv";  // 32 characters
constexpr const char* kIv = "fedcba9876543210";                    // 16 characters

class SecurePrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Configure(false); }
    void TearDown() override { SecurePrefs::ResetStatics(); }

    // Can be called again within a test to replace the settings; the stored values stay, as the
    // preferences object is the same.
    void Configure(bool migrate, std::function<void(std::span<uint8_t>)> random = {}) {
        SecurePrefsSettings settings;
        settings.Preferences = &prefs;
        settings.Key = kKey;
        settings.IV = kIv;
        settings.MigrateLegacyValues = migrate;
        settings.RandomBytes = std::move(random);
        SecurePrefs::Configure(std::move(settings));
    }

    // The earlier form: Base64 of AES-256-CBC under the raw key and the fixed vector.
    static std::string LegacyCipher(std::string_view plain) {
        // Named strings keep the bytes alive while the spans below, which own nothing, point at
        // them.
        const std::string key = kKey;
        const std::string iv = kIv;
        const auto cipher = platform::io::Aes256Cbc::Encrypt(
            std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()),
            std::span(reinterpret_cast<const uint8_t*>(iv.data()), iv.size()),
            std::span(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
        return platform::io::Base64::Encode(cipher);
    }

    MemoryPreferences prefs;
};

TEST_F(SecurePrefsTest, ValuesComeBackAndAreNotStoredInTheClear) {
    // The lengths probe the padding: 16 bytes fill a block exactly and still get a whole block of
    // padding, 100 end inside a block, and the Korean text has characters of several bytes.
    const std::vector<std::string> values = {"hello", "", "한글 텍스트 ✓", std::string(100, 'x'), "0123456789abcdef"};
    for (const auto& value : values) {
        SecurePrefs::SetString("Slot", value);
        const std::string stored = prefs.GetString("Slot");
        EXPECT_TRUE(stored.starts_with("v2:")) << stored;
        // Searching for an empty string succeeds at position 0, so the check would fail for it
        // whatever was stored.
        if (!value.empty()) {
            EXPECT_EQ(stored.find(value), std::string::npos);
        }
        EXPECT_EQ(SecurePrefs::GetString("Slot"), value);
    }
    EXPECT_EQ(prefs.SaveCount(), 0);  // no explicit flush
}

TEST_F(SecurePrefsTest, EveryValueGetsItsOwnVector) {
    SecurePrefs::SetString("A", "same");
    SecurePrefs::SetString("B", "same");
    // With the same key and the same text, only a fresh vector for each call can make the stored
    // forms differ.
    EXPECT_NE(prefs.GetString("A"), prefs.GetString("B"));
    EXPECT_EQ(SecurePrefs::GetString("A"), "same");
    EXPECT_EQ(SecurePrefs::GetString("B"), "same");
}

TEST_F(SecurePrefsTest, StoredFormIsVectorCipherTextAndTag) {
    // A predictable source of random bytes makes the vector recognisable: it is filled with 0xA0,
    // 0xA1 and so on up to 0xAF.
    Configure(false, [](std::span<uint8_t> out) {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(0xA0 + i);
    });
    const std::string stored = SecurePrefs::Encrypt("abc");
    // Skips the three characters of "v2:"; the rest is plain Base64.
    const auto payload = platform::io::Base64::Decode(std::string_view(stored).substr(3));
    ASSERT_TRUE(payload.has_value());
    ASSERT_EQ(payload->size(), 16u + 16u + 32u);  // vector, one padded block, tag
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ((*payload)[i], 0xA0 + i);
}

TEST_F(SecurePrefsTest, AnyChangedByteFailsToAuthenticate) {
    const std::string stored = SecurePrefs::Encrypt("secret value");
    auto payload = *platform::io::Base64::Decode(std::string_view(stored).substr(3));
    // Walks through the vector, the cipher text and the tag, flipping one bit at a time, so no
    // part can be left out of the authentication.
    for (std::size_t i = 0; i < payload.size(); ++i) {
        auto changed = payload;
        changed[i] ^= 0x01;
        EXPECT_FALSE(SecurePrefs::Decrypt("v2:" + platform::io::Base64::Encode(changed)).has_value()) << "byte " << i;
    }
    // The unchanged value still decrypts, so the failures above come from the flipped bits and not
    // from the setup.
    EXPECT_TRUE(SecurePrefs::Decrypt(stored).has_value());
}

TEST_F(SecurePrefsTest, MalformedStoredFormsDecryptToNone) {
    const std::string good = SecurePrefs::Encrypt("abc");
    // The cut value loses its last Base64 group: "abc" gives 64 bytes in 88 characters, and the 84
    // that remain decode to 63. For the 65-byte case, 65 - 16 - 32 leaves 17 bytes of cipher text,
    // one more than a block.
    const std::vector<std::string> bad = {
        "", "v2:", "v2:!!!notbase64", good.substr(3), "v1:" + good.substr(3), good.substr(0, good.size() - 4),
        "v2:" + platform::io::Base64::Encode(std::vector<uint8_t>(47, 0)),  // shorter than vector + block + tag
        "v2:" + platform::io::Base64::Encode(std::vector<uint8_t>(65, 0)),  // cipher text not whole blocks
    };
    for (const auto& text : bad) EXPECT_FALSE(SecurePrefs::Decrypt(text).has_value()) << text;
}

TEST_F(SecurePrefsTest, AValueThatFailsToAuthenticateIsNeverTakenAsPlainText) {
    // Migration must make no difference here: a damaged "v2:" value must not pass as old plain
    // text, or a changed entry would be accepted and stored anew.
    for (bool migrate : {false, true}) {
        Configure(migrate);
        SecurePrefs::SetString("Gold", "100");
        std::string stored = prefs.GetString("Gold");
        // Position 10 is the eighth character after the prefix and lies within the vector. Picking
        // a letter other than the current one makes sure that the value really changes.
        stored[10] = stored[10] == 'A' ? '/' : 'A';  // a middle character carries six whole bits
        prefs.SetString("Gold", stored);
        log::LogCapture capture;
        EXPECT_EQ(SecurePrefs::GetString("Gold"), "");
        EXPECT_EQ(prefs.GetString("Gold"), stored);  // left as it was, not re-stored
        EXPECT_EQ(capture.Count(log::Level::Warning, "[SecurePrefs]"), 1);
    }
}

TEST_F(SecurePrefsTest, ValuesOfTheEarlierFormAreRefusedUnlessMigrationIsOn) {
    prefs.SetString("Plain", "from before");
    prefs.SetString("Legacy", LegacyCipher("old cipher"));
    log::LogCapture capture;
    EXPECT_EQ(SecurePrefs::GetString("Plain"), "");
    EXPECT_EQ(SecurePrefs::GetString("Legacy"), "");
    // Refusing a value leaves it in place, so it can still be migrated later.
    EXPECT_EQ(prefs.GetString("Plain"), "from before");
    EXPECT_EQ(capture.Count(log::Level::Warning, "not in the encrypted form"), 2);
}

TEST_F(SecurePrefsTest, MigrationReadsEarlierValuesOnceAndReStoresThem) {
    Configure(true);
    prefs.SetString("Plain", "from before");
    prefs.SetString("Legacy", LegacyCipher("old cipher 한"));
    log::LogCapture capture;
    EXPECT_EQ(SecurePrefs::GetString("Plain"), "from before");
    EXPECT_EQ(SecurePrefs::GetString("Legacy"), "old cipher 한");
    EXPECT_TRUE(prefs.GetString("Plain").starts_with("v2:"));
    EXPECT_TRUE(prefs.GetString("Legacy").starts_with("v2:"));
    // One message for each of the two entries, the plain one and the one in the old cipher.
    EXPECT_EQ(capture.Count(log::Level::Info, "Re-stored"), 2);
    EXPECT_EQ(SecurePrefs::GetString("Plain"), "from before");
    EXPECT_EQ(SecurePrefs::GetString("Legacy"), "old cipher 한");
    // After the first read both entries carry the "v2:" mark, so the second read takes the normal
    // path and stores nothing.
    EXPECT_EQ(capture.Count(log::Level::Info, "Re-stored"), 2);  // nothing more to migrate
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.Message.find(kKey), std::string::npos);
        EXPECT_EQ(entry.Message.find("from before"), std::string::npos);  // values are not logged
    }
}

TEST_F(SecurePrefsTest, MissingAndEmptyKeysReadEmpty) {
    EXPECT_FALSE(SecurePrefs::HasKey("None"));
    EXPECT_EQ(SecurePrefs::GetString("None"), "");
    prefs.SetString("Empty", "");
    // HasKey reports that an entry exists and says nothing about whether it can be read, so a
    // caller can tell an empty entry from a missing one.
    EXPECT_TRUE(SecurePrefs::HasKey("Empty"));
    EXPECT_EQ(SecurePrefs::GetString("Empty"), "");
    prefs.SetString("Plain", "x");
    EXPECT_TRUE(SecurePrefs::HasKey("Plain"));  // whatever the form
}

TEST_F(SecurePrefsTest, ADifferentKeyCannotReadTheValues) {
    SecurePrefs::SetString("Slot", "mine");
    SecurePrefsSettings other;
    other.Preferences = &prefs;
    // Also 32 characters, so Configure accepts it; the read then fails because the tag does not
    // match under this key, and the result is an empty string.
    other.Key = "vutsrqponmlkjihgfedcba9876543210";
    SecurePrefs::Configure(other);
    log::LogCapture capture;
    EXPECT_EQ(SecurePrefs::GetString("Slot"), "");
}

TEST(SecurePrefsSettingsTest, BadSettingsAndUseBeforeConfigureAreCallerFaults) {
    // Static state may remain from an earlier test, and this one has no fixture to clear it.
    SecurePrefs::ResetStatics();
    EXPECT_FALSE(SecurePrefs::IsConfigured());
    EXPECT_THROW(SecurePrefs::GetString("A"), std::logic_error);
    EXPECT_THROW(SecurePrefs::Encrypt("A"), std::logic_error);
    MemoryPreferences prefs;
    // Builds settings that differ in one respect at a time, so that each refusal below can be put
    // down to a single bad value.
    auto make = [&](std::string key, std::string iv, IPreferences* p) {
        SecurePrefsSettings s;
        s.Preferences = p;
        s.Key = std::move(key);
        s.IV = std::move(iv);
        return s;
    };
    EXPECT_THROW(SecurePrefs::Configure(make(kKey, "", nullptr)), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::Configure(make("short", "", &prefs)), std::invalid_argument);
    // This key has the right length of 32 bytes but ends in a lone UTF-8 lead byte, so the length
    // cannot be the reason it is refused.
    EXPECT_THROW(SecurePrefs::Configure(make(std::string(31, 'a') + "\xC3", "", &prefs)), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::Configure(make(kKey, "0123", &prefs)), std::invalid_argument);
    // None of the refused calls left settings behind.
    EXPECT_FALSE(SecurePrefs::IsConfigured());
    SecurePrefs::Configure(make(kKey, "", &prefs));
    EXPECT_TRUE(SecurePrefs::IsConfigured());
    SecurePrefs::ResetStatics();
}

}  // namespace
}  // namespace cb::core
