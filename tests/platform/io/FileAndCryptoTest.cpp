#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/io/Base64.h"
#include "platform/io/Sha256.h"
#include "support/Corpus.h"

namespace cb::platform::io {
namespace {

std::span<const uint8_t> Span(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Sha256AndBase64, MatchPublishedVectors) {
    // FIPS 180-2 example "abc", and the RFC 4648 Base64 vectors.
    EXPECT_EQ(Base64::Encode(Sha256::Hash(Span("abc"))), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(Span(plain)), encoded);
        const auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    EXPECT_FALSE(Base64::Decode("Zm9").has_value());
    EXPECT_FALSE(Base64::Decode("Z!==").has_value());
}

}  // namespace
}  // namespace cb::platform::io
