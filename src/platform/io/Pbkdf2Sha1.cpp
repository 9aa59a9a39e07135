#include "platform/io/Pbkdf2Sha1.h"

// The block function and the state's words are the low-level interface OpenSSL 3 keeps for
// compatibility; it is the only one that hashes a prepared block without a context per call.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace cb::platform::io {
namespace {

constexpr size_t kSha1BlockBytes = 64;
constexpr size_t kSha1DigestBytes = 20;

using Sha1Digest = std::array<uint8_t, kSha1DigestBytes>;
using Sha1Block = std::array<uint8_t, kSha1BlockBytes>;

// The five state words after hashing one 64-byte block from the start.
SHA_CTX StateAfter(const Sha1Block& block) {
    SHA_CTX state;
    SHA1_Init(&state);
    SHA1_Update(&state, block.data(), block.size());
    return state;
}

void WriteDigest(const SHA_CTX& state, uint8_t* out) {
    const SHA_LONG words[5] = {state.h0, state.h1, state.h2, state.h3, state.h4};
    for (size_t i = 0; i < 5; ++i) {
        out[i * 4 + 0] = static_cast<uint8_t>(words[i] >> 24);
        out[i * 4 + 1] = static_cast<uint8_t>(words[i] >> 16);
        out[i * 4 + 2] = static_cast<uint8_t>(words[i] >> 8);
        out[i * 4 + 3] = static_cast<uint8_t>(words[i]);
    }
}

// A block holding a 20-byte message that follows one 64-byte block already hashed: the digest's
// place first, then SHA-1's padding and the message length of 84 bytes in bits.
Sha1Block DigestBlock() {
    Sha1Block block{};
    block[kSha1DigestBytes] = 0x80;
    const uint64_t bits = (kSha1BlockBytes + kSha1DigestBytes) * 8;
    for (size_t i = 0; i < 8; ++i) block[kSha1BlockBytes - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    return block;
}

// HMAC-SHA1 over one 20-byte message from the padded key's saved states, in place: message holds
// the digest's place of `block`, which receives the result too.
void HmacOfDigest(const SHA_CTX& inner, const SHA_CTX& outer, Sha1Block& block) {
    SHA_CTX state = inner;
    SHA1_Transform(&state, block.data());
    WriteDigest(state, block.data());
    state = outer;
    SHA1_Transform(&state, block.data());
    WriteDigest(state, block.data());
}

}  // namespace

void Pbkdf2Sha1::Derive(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                        std::span<uint8_t> out) {
    if (iterations == 0 || out.empty()) throw std::invalid_argument("PBKDF2 needs at least one round and one output byte");
    // A key longer than a block is replaced by its digest, as HMAC defines.
    Sha1Block key{};
    if (password.size() > kSha1BlockBytes) {
        SHA1(password.data(), password.size(), key.data());
    } else if (!password.empty()) {
        std::memcpy(key.data(), password.data(), password.size());
    }
    Sha1Block pad{};
    for (size_t i = 0; i < kSha1BlockBytes; ++i) pad[i] = key[i] ^ 0x36;
    SHA_CTX inner = StateAfter(pad);
    for (size_t i = 0; i < kSha1BlockBytes; ++i) pad[i] = key[i] ^ 0x5c;
    SHA_CTX outer = StateAfter(pad);

    Sha1Block block = DigestBlock();
    Sha1Digest sum{};
    for (uint32_t index = 1; !out.empty(); ++index) {
        // The first round hashes salt || INT(index) in full; every later one a 20-byte digest.
        SHA_CTX state = inner;
        const uint8_t counter[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                                    static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
        SHA1_Update(&state, salt.data(), salt.size());
        SHA1_Update(&state, counter, sizeof counter);
        SHA1_Final(block.data(), &state);
        state = outer;
        SHA1_Update(&state, block.data(), kSha1DigestBytes);
        SHA1_Final(block.data(), &state);
        std::memcpy(sum.data(), block.data(), kSha1DigestBytes);
        for (uint32_t round = 1; round < iterations; ++round) {
            HmacOfDigest(inner, outer, block);
            for (size_t i = 0; i < kSha1DigestBytes; ++i) sum[i] ^= block[i];
        }
        const size_t take = std::min(out.size(), kSha1DigestBytes);
        std::memcpy(out.data(), sum.data(), take);
        out = out.subspan(take);
        block = DigestBlock();
    }
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(sum.data(), sum.size());
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
}

}  // namespace cb::platform::io
