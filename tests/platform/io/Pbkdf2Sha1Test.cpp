#include "platform/io/Pbkdf2Sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Hex.h"

namespace cb::platform::io {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

std::string Derived(std::string_view password, std::string_view salt, uint32_t iterations, size_t length) {
    std::vector<uint8_t> out(length);
    Pbkdf2Sha1::Derive(Bytes(password), Bytes(salt), iterations, out);
    return Hex::EncodeLower(out);
}

std::string OpenSsl(std::string_view password, std::string_view salt, uint32_t iterations, size_t length) {
    std::vector<uint8_t> out(length);
    EXPECT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), Bytes(salt).data(),
                                     static_cast<int>(salt.size()), static_cast<int>(iterations), static_cast<int>(length),
                                     out.data()),
              1);
    return Hex::EncodeLower(out);
}

// The published test vectors of PBKDF2-HMAC-SHA1 (RFC 6070).
TEST(Pbkdf2Sha1, GivesThePublishedVectors) {
    struct Case {
        std::string_view password, salt;
        uint32_t iterations;
        size_t length;
        const char* expected;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string_view("pass\0word", 9), std::string_view("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iterations) + " rounds, " + std::to_string(c.length) + " bytes");
        EXPECT_EQ(Derived(c.password, c.salt, c.iterations, c.length), c.expected);
    }
}

// Against the library's own derivation where the shortcuts could go wrong: a password longer
// than a block (hashed first), exactly a block, empty; an empty salt; outputs ending inside,
// at and past a digest's 20 bytes.
TEST(Pbkdf2Sha1, MatchesTheLibrarysDerivation) {
    const std::string block(64, 'k');
    const std::string longer(65, 'k');
    struct Case {
        std::string password, salt;
        uint32_t iterations;
        size_t length;
    };
    const Case cases[] = {
        {longer, "salt", 3, 32}, {block, "salt", 3, 32},   {"", "salt", 5, 20},
        {"pw", "", 5, 21},       {"pw", std::string(16, '\xa5'), 1000, 32}, {"pw", "s", 7, 1},
        {"pw", "s", 7, 40},      {"pw", "s", 7, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.password.size()) + "-byte password, " + std::to_string(c.length) + " bytes");
        EXPECT_EQ(Derived(c.password, c.salt, c.iterations, c.length), OpenSsl(c.password, c.salt, c.iterations, c.length));
    }
}

TEST(Pbkdf2Sha1, RefusesNoRoundsOrNoOutput) {
    std::vector<uint8_t> out(20);
    EXPECT_THROW(Pbkdf2Sha1::Derive(Bytes("pw"), Bytes("salt"), 0, out), std::invalid_argument);
    EXPECT_THROW(Pbkdf2Sha1::Derive(Bytes("pw"), Bytes("salt"), 1, std::span<uint8_t>{}), std::invalid_argument);
}

}  // namespace
}  // namespace cb::platform::io
