/*
 * Replays the stored fuzz seeds through the secure preferences code, then checks that two seeds
 * with known contents can be read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "fuzz/secure_prefs/Fuzz.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace cb::core {
namespace {

TEST(SecurePrefsCorpus, ReplaysFuzzSeedCorpus) {
    log::LogCapture quiet;
    const auto files = cb::testsupport::LoadCorpus("secure_prefs");
    // An empty corpus would skip the loop and let the test pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::secure_prefs::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

// The seeds "valid_hello" and "legacy_cipher" were made with the openssl command-line tool
// (HMAC-derived keys, aes-256-cbc, HMAC over "v2:" + vector + cipher text), independently of
// this code.
TEST(SecurePrefsCorpus, ValuesMadeByAnotherToolReadBack) {
    MemoryPreferences prefs;
    cb::fuzz::secure_prefs::Configure(prefs, true);
    int checked = 0;
    for (const auto& file : cb::testsupport::LoadCorpus("secure_prefs")) {
        const std::string text(file.Bytes.begin(), file.Bytes.end());
        if (file.Name.find("valid_hello") != std::string::npos) {
            EXPECT_EQ(SecurePrefs::Decrypt(text), std::optional<std::string>("hello"));
            ++checked;
        }
        if (file.Name.find("legacy_cipher") != std::string::npos) {
            log::LogCapture capture;
            // Stores the old form under a key so that the read goes through migration: it returns
            // the plain text and rewrites the entry in the "v2:" form.
            prefs.SetString("Old", text);
            EXPECT_EQ(SecurePrefs::GetString("Old"), "legacy");
            EXPECT_TRUE(prefs.GetString("Old").starts_with("v2:"));
            ++checked;
        }
    }
    // Both seeds have to be found; a renamed or lost file would otherwise go unnoticed.
    EXPECT_EQ(checked, 2);
    SecurePrefs::ResetStatics();
}

}  // namespace
}  // namespace cb::core
