#include "platform/io/Pbkdf2Sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/io/Hex.h"

namespace cb::platform::io {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

using Compressor = Pbkdf2Sha1::Compressor;
constexpr Compressor kCompressors[] = {Compressor::Fastest, Compressor::Portable};

std::string NameOf(Compressor compressor) { return compressor == Compressor::Fastest ? "Fastest" : "Portable"; }

std::string Derived(std::string_view password, std::string_view salt, uint32_t iterations, size_t length,
                    bool secondThread = false, Compressor compressor = Compressor::Fastest) {
    std::vector<uint8_t> out(length);
    Pbkdf2Sha1::Derive(Bytes(password), Bytes(salt), iterations, out, secondThread, compressor);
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
    for (const Compressor compressor : kCompressors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(NameOf(compressor) + ", " + std::to_string(c.iterations) + " rounds, " + std::to_string(c.length) + " bytes");
            EXPECT_EQ(Derived(c.password, c.salt, c.iterations, c.length, false, compressor), c.expected);
        }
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
        {"pw", "s", 7, 40},      {"pw", "s", 7, 41},      {"pw", "s", 2, 60},
        {"pw", "s", 2, 61},
    };
    for (const Compressor compressor : kCompressors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(NameOf(compressor) + ", " + std::to_string(c.password.size()) + "-byte password, " + std::to_string(c.length) +
                         " bytes, " + std::to_string(c.iterations) + " rounds");
            EXPECT_EQ(Derived(c.password, c.salt, c.iterations, c.length, false, compressor),
                      OpenSsl(c.password, c.salt, c.iterations, c.length));
        }
    }
}

// With and without a second thread, and enough rounds for it to be used: a key of one, two or
// more blocks begins with the published one-block key, each is the start of every longer one, and
// each is the library's own; the edges where the two threads' blocks meet are covered by lengths
// ending inside and at a block.
class Pbkdf2Sha1Threads : public ::testing::TestWithParam<std::tuple<bool, Compressor>> {};

TEST_P(Pbkdf2Sha1Threads, KeysOfManyBlocksExtendThePublishedOne) {
    const auto [secondThread, compressor] = GetParam();
    const std::string published = "4b007901b765489abead49d926f721d065a429c1";
    std::string longest;
    for (const size_t length : {size_t{100}, size_t{20}, size_t{21}, size_t{32}, size_t{40}, size_t{41}, size_t{60}, size_t{99}}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        const std::string key = Derived("password", "salt", 4096, length, secondThread, compressor);
        ASSERT_EQ(key.size(), 2 * length);
        EXPECT_EQ(key.substr(0, published.size()), published);
        EXPECT_EQ(key, OpenSsl("password", "salt", 4096, length));
        if (longest.empty()) {
            longest = key;
        } else {
            EXPECT_EQ(key, longest.substr(0, key.size()));
        }
    }
    // The published two-block key (25 bytes) and a page key's 32 from the same password.
    const std::string two = Derived("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 32, secondThread,
                                      compressor);
    EXPECT_EQ(two.substr(0, 50), "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
}

INSTANTIATE_TEST_SUITE_P(OneOrTwo, Pbkdf2Sha1Threads, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kCompressors)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "SecondThread" : "OneThread") + NameOf(std::get<1>(info.param));
                         });

TEST(Pbkdf2Sha1, RefusesNoRoundsOrNoOutput) {
    std::vector<uint8_t> out(20);
    EXPECT_THROW(Pbkdf2Sha1::Derive(Bytes("pw"), Bytes("salt"), 0, out), std::invalid_argument);
    EXPECT_THROW(Pbkdf2Sha1::Derive(Bytes("pw"), Bytes("salt"), 1, std::span<uint8_t>{}), std::invalid_argument);
}

}  // namespace
}  // namespace cb::platform::io
