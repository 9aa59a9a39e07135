#include "platform/io/Pbkdf2Sha1.h"

// The block function and the state's words are the low-level interface OpenSSL 3 keeps for
// compatibility; it is the only one that hashes a prepared block without a context per call.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>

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

// A digest's word as its four bytes, most significant first (one swap and one store where the
// machine is little-endian: this runs twice a round).
void StoreWord(SHA_LONG word, uint8_t* out) {
    auto value = static_cast<uint32_t>(word);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
    std::memcpy(out, &value, sizeof value);
}

SHA_LONG LoadWord(const uint8_t* in) {
    uint32_t value = 0;
    std::memcpy(&value, in, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
    return value;
}

void WriteDigest(const SHA_CTX& state, uint8_t* out) {
    StoreWord(state.h0, out);
    StoreWord(state.h1, out + 4);
    StoreWord(state.h2, out + 8);
    StoreWord(state.h3, out + 12);
    StoreWord(state.h4, out + 16);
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

// The running XOR of a block's rounds, kept as the digests' words.
using Sha1Words = std::array<SHA_LONG, 5>;

// HMAC-SHA1 over one 20-byte message from the padded key's saved states, in place: message holds
// the digest's place of `block`, which receives the result too; the result is XORed into sum.
void HmacOfDigest(const SHA_CTX& inner, const SHA_CTX& outer, Sha1Block& block, Sha1Words& sum) {
    SHA_CTX state = inner;
    SHA1_Transform(&state, block.data());
    WriteDigest(state, block.data());
    state = outer;
    SHA1_Transform(&state, block.data());
    WriteDigest(state, block.data());
    sum[0] ^= state.h0;
    sum[1] ^= state.h1;
    sum[2] ^= state.h2;
    sum[3] ^= state.h3;
    sum[4] ^= state.h4;
}

// One output block of the derivation, T(index) = U1 ^ U2 ^ ... ^ U(iterations), into out (at
// most 20 bytes). Reads only the padded key's states, so blocks can be made on several threads.
void DeriveBlock(const SHA_CTX& inner, const SHA_CTX& outer, std::span<const uint8_t> salt, uint32_t iterations,
                 uint32_t index, std::span<uint8_t> out) {
    // The first round hashes salt || INT(index) in full; every later one a 20-byte digest.
    Sha1Block block = DigestBlock();
    SHA_CTX state = inner;
    const uint8_t counter[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                                static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    SHA1_Update(&state, salt.data(), salt.size());
    SHA1_Update(&state, counter, sizeof counter);
    SHA1_Final(block.data(), &state);
    state = outer;
    SHA1_Update(&state, block.data(), kSha1DigestBytes);
    SHA1_Final(block.data(), &state);
    Sha1Words sum{};
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = LoadWord(block.data() + 4 * i);
    for (uint32_t round = 1; round < iterations; ++round) HmacOfDigest(inner, outer, block, sum);
    Sha1Digest bytes{};
    for (size_t i = 0; i < sum.size(); ++i) StoreWord(sum[i], bytes.data() + 4 * i);
    std::memcpy(out.data(), bytes.data(), out.size());
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(sum.data(), sum.size());
    OPENSSL_cleanse(bytes.data(), bytes.size());
    OPENSSL_cleanse(&state, sizeof state);
}

// The output blocks first..last (1-based, inclusive) into their places of out.
void DeriveBlocks(const SHA_CTX& inner, const SHA_CTX& outer, std::span<const uint8_t> salt, uint32_t iterations,
                  uint32_t first, uint32_t last, std::span<uint8_t> out) {
    for (uint32_t index = first; index <= last; ++index) {
        const size_t begin = size_t{index - 1} * kSha1DigestBytes;
        DeriveBlock(inner, outer, salt, iterations, index,
                    out.subspan(begin, std::min(kSha1DigestBytes, out.size() - begin)));
    }
}

// Below this many rounds a block costs less than starting a thread.
constexpr uint32_t kRoundsWorthAThread = 512;

}  // namespace

void Pbkdf2Sha1::Derive(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                        std::span<uint8_t> out, bool secondThread) {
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
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(pad.data(), pad.size());

    // The output blocks are independent of each other: when asked, the later half is made on a
    // second thread while this one makes the first. Each thread writes only its own blocks' bytes
    // of out. Where no thread can be started, this thread makes them all.
    const auto blocks = static_cast<uint32_t>((out.size() + kSha1DigestBytes - 1) / kSha1DigestBytes);
    const uint32_t mine = secondThread && blocks > 1 && iterations >= kRoundsWorthAThread ? (blocks + 1) / 2 : blocks;
    std::thread helper;
    if (mine < blocks) {
        try {
            helper = std::thread(DeriveBlocks, std::cref(inner), std::cref(outer), salt, iterations, mine + 1, blocks, out);
        } catch (const std::system_error&) {
            DeriveBlocks(inner, outer, salt, iterations, mine + 1, blocks, out);
        }
    }
    DeriveBlocks(inner, outer, salt, iterations, 1, mine, out);
    if (helper.joinable()) helper.join();
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
}

}  // namespace cb::platform::io
