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

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define CB_PBKDF2_SHA_EXTENSIONS 1
#endif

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

// Round 1 of output block `index`, U1 = HMAC(salt || INT(index)), as its five words.
Sha1Words FirstRound(const SHA_CTX& inner, const SHA_CTX& outer, std::span<const uint8_t> salt, uint32_t index) {
    Sha1Block block{};
    SHA_CTX state = inner;
    const uint8_t counter[4] = {static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                                static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    SHA1_Update(&state, salt.data(), salt.size());
    SHA1_Update(&state, counter, sizeof counter);
    SHA1_Final(block.data(), &state);
    state = outer;
    SHA1_Update(&state, block.data(), kSha1DigestBytes);
    SHA1_Final(block.data(), &state);
    Sha1Words words{};
    for (size_t i = 0; i < words.size(); ++i) words[i] = LoadWord(block.data() + 4 * i);
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(&state, sizeof state);
    return words;
}

// Rounds 2..iterations of one block through OpenSSL's block function: `sum` holds U1 and
// receives the block's T.
void ChainRounds(const SHA_CTX& inner, const SHA_CTX& outer, uint32_t iterations, Sha1Words& sum) {
    Sha1Block block = DigestBlock();
    for (size_t i = 0; i < sum.size(); ++i) StoreWord(sum[i], block.data() + 4 * i);
    for (uint32_t round = 1; round < iterations; ++round) HmacOfDigest(inner, outer, block, sum);
    OPENSSL_cleanse(block.data(), block.size());
}

#ifdef CB_PBKDF2_SHA_EXTENSIONS
// The processor's SHA extensions (and the SSSE3 and SSE4.1 the code below also uses).
bool HasShaExtensions() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid(1, eax, ebx, ecx, edx);
    const bool sse41 = (ecx & bit_SSE4_1) != 0 && (ecx & bit_SSSE3) != 0;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return sse41 && (ebx & bit_SHA) != 0;
}

#define CB_SHA_TARGET __attribute__((target("sha,sse4.1")))

// A hash state as the SHA instructions hold it: a, b, c, d from the top lane down, and e alone
// in the top lane of a second register.
struct ShaLanes {
    __m128i abcd;
    __m128i e;
};

CB_SHA_TARGET inline ShaLanes LanesOf(const SHA_CTX& state) {
    return {_mm_set_epi32(static_cast<int>(state.h0), static_cast<int>(state.h1), static_cast<int>(state.h2),
                          static_cast<int>(state.h3)),
            _mm_set_epi32(static_cast<int>(state.h4), 0, 0, 0)};
}

CB_SHA_TARGET inline ShaLanes LanesOf(const Sha1Words& words) {
    return {_mm_set_epi32(static_cast<int>(words[0]), static_cast<int>(words[1]), static_cast<int>(words[2]),
                          static_cast<int>(words[3])),
            _mm_set_epi32(static_cast<int>(words[4]), 0, 0, 0)};
}

CB_SHA_TARGET inline void StoreLanes(const ShaLanes& lanes, Sha1Words& words) {
    words[0] = static_cast<SHA_LONG>(_mm_extract_epi32(lanes.abcd, 3));
    words[1] = static_cast<SHA_LONG>(_mm_extract_epi32(lanes.abcd, 2));
    words[2] = static_cast<SHA_LONG>(_mm_extract_epi32(lanes.abcd, 1));
    words[3] = static_cast<SHA_LONG>(_mm_extract_epi32(lanes.abcd, 0));
    words[4] = static_cast<SHA_LONG>(_mm_extract_epi32(lanes.e, 3));
}

// One compression of the block DigestBlock describes, from the saved state `from`, of the digest
// in `digest`, which receives the result. A digest's words are the block's first five message
// words as they are, and the other eleven are the fixed padding, so nothing goes through memory
// and no byte is swapped: the digest stays in registers from one compression to the next.
CB_SHA_TARGET inline void CompressDigest(const ShaLanes& from, ShaLanes& digest) {
    __m128i msg0 = digest.abcd;
    __m128i msg1 = _mm_or_si128(digest.e, _mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0));
    __m128i msg2 = _mm_setzero_si128();
    __m128i msg3 = _mm_set_epi32(0, 0, 0, static_cast<int>((kSha1BlockBytes + kSha1DigestBytes) * 8));
    // Rounds 0-15 take the message words themselves, and start their schedule.
    __m128i e0 = _mm_add_epi32(from.e, msg0);
    __m128i e1 = from.abcd;
    __m128i x = _mm_sha1rnds4_epu32(from.abcd, e0, 0);
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    e0 = x;
    x = _mm_sha1rnds4_epu32(x, e1, 0);
    msg0 = _mm_sha1msg1_epu32(msg0, msg1);
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = x;
    x = _mm_sha1rnds4_epu32(x, e0, 0);
    msg1 = _mm_sha1msg1_epu32(msg1, msg2);
    msg0 = _mm_xor_si128(msg0, msg2);
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = x;
    msg0 = _mm_sha1msg2_epu32(msg0, msg3);
    x = _mm_sha1rnds4_epu32(x, e1, 0);
    msg2 = _mm_sha1msg1_epu32(msg2, msg3);
    msg1 = _mm_xor_si128(msg1, msg3);
    // Rounds 16-67, four at a time, each group scheduling the words of the groups after it.
#define CB_SHA1_FOUR_ROUNDS(func, ea, eb, ma, mb, mc, md) \
    ea = _mm_sha1nexte_epu32(ea, ma);                     \
    eb = x;                                               \
    mb = _mm_sha1msg2_epu32(mb, ma);                      \
    x = _mm_sha1rnds4_epu32(x, ea, func);                 \
    md = _mm_sha1msg1_epu32(md, ma);                      \
    mc = _mm_xor_si128(mc, ma);
    CB_SHA1_FOUR_ROUNDS(0, e0, e1, msg0, msg1, msg2, msg3)
    CB_SHA1_FOUR_ROUNDS(1, e1, e0, msg1, msg2, msg3, msg0)
    CB_SHA1_FOUR_ROUNDS(1, e0, e1, msg2, msg3, msg0, msg1)
    CB_SHA1_FOUR_ROUNDS(1, e1, e0, msg3, msg0, msg1, msg2)
    CB_SHA1_FOUR_ROUNDS(1, e0, e1, msg0, msg1, msg2, msg3)
    CB_SHA1_FOUR_ROUNDS(1, e1, e0, msg1, msg2, msg3, msg0)
    CB_SHA1_FOUR_ROUNDS(2, e0, e1, msg2, msg3, msg0, msg1)
    CB_SHA1_FOUR_ROUNDS(2, e1, e0, msg3, msg0, msg1, msg2)
    CB_SHA1_FOUR_ROUNDS(2, e0, e1, msg0, msg1, msg2, msg3)
    CB_SHA1_FOUR_ROUNDS(2, e1, e0, msg1, msg2, msg3, msg0)
    CB_SHA1_FOUR_ROUNDS(2, e0, e1, msg2, msg3, msg0, msg1)
    CB_SHA1_FOUR_ROUNDS(3, e1, e0, msg3, msg0, msg1, msg2)
    CB_SHA1_FOUR_ROUNDS(3, e0, e1, msg0, msg1, msg2, msg3)
#undef CB_SHA1_FOUR_ROUNDS
    // Rounds 68-79: the last words need no further schedule.
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    e0 = x;
    msg2 = _mm_sha1msg2_epu32(msg2, msg1);
    x = _mm_sha1rnds4_epu32(x, e1, 3);
    msg3 = _mm_xor_si128(msg3, msg1);
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = x;
    msg3 = _mm_sha1msg2_epu32(msg3, msg2);
    x = _mm_sha1rnds4_epu32(x, e0, 3);
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = x;
    x = _mm_sha1rnds4_epu32(x, e1, 3);
    // The saved state added in (e's lower lanes stay zero, as the next block's padding needs).
    digest.e = _mm_sha1nexte_epu32(e0, from.e);
    digest.abcd = _mm_add_epi32(x, from.abcd);
}

// ChainRounds on the SHA extensions.
CB_SHA_TARGET void ChainRoundsSha(const SHA_CTX& innerState, const SHA_CTX& outerState, uint32_t iterations, Sha1Words& sum) {
    const ShaLanes inner = LanesOf(innerState), outer = LanesOf(outerState);
    ShaLanes u = LanesOf(sum), t = u;
    for (uint32_t round = 1; round < iterations; ++round) {
        CompressDigest(inner, u);
        CompressDigest(outer, u);
        t.abcd = _mm_xor_si128(t.abcd, u.abcd);
        t.e = _mm_xor_si128(t.e, u.e);
    }
    StoreLanes(t, sum);
}

// The same for two blocks at once: a compression is one chain of dependent instructions, and two
// blocks' chains interleaved on one core take little more time than one (5.9 against 5.6 ms for
// 64,000 rounds here, where OpenSSL's block function took 6.5 ms for one).
CB_SHA_TARGET void ChainTwoRoundsSha(const SHA_CTX& innerState, const SHA_CTX& outerState, uint32_t iterations, Sha1Words& first,
                                     Sha1Words& second) {
    const ShaLanes inner = LanesOf(innerState), outer = LanesOf(outerState);
    ShaLanes u = LanesOf(first), t = u, v = LanesOf(second), w = v;
    for (uint32_t round = 1; round < iterations; ++round) {
        CompressDigest(inner, u);
        CompressDigest(inner, v);
        CompressDigest(outer, u);
        CompressDigest(outer, v);
        t.abcd = _mm_xor_si128(t.abcd, u.abcd);
        t.e = _mm_xor_si128(t.e, u.e);
        w.abcd = _mm_xor_si128(w.abcd, v.abcd);
        w.e = _mm_xor_si128(w.e, v.e);
    }
    StoreLanes(t, first);
    StoreLanes(w, second);
}
#endif

// The output blocks first..last (1-based, inclusive) into their places of out, each
// T(index) = U1 ^ U2 ^ ... ^ U(iterations). Reads only the padded key's states, so blocks can be
// made on several threads.
void DeriveBlocks(const SHA_CTX& inner, const SHA_CTX& outer, std::span<const uint8_t> salt, uint32_t iterations, uint32_t first,
                  uint32_t last, std::span<uint8_t> out, bool shaExtensions) {
    const auto put = [&](uint32_t index, Sha1Words& sum) {
        Sha1Digest bytes{};
        for (size_t i = 0; i < sum.size(); ++i) StoreWord(sum[i], bytes.data() + 4 * i);
        const size_t begin = size_t{index - 1} * kSha1DigestBytes;
        std::memcpy(out.data() + begin, bytes.data(), std::min(kSha1DigestBytes, out.size() - begin));
        OPENSSL_cleanse(bytes.data(), bytes.size());
        OPENSSL_cleanse(sum.data(), sum.size() * sizeof sum[0]);
    };
    for (uint32_t index = first; index <= last; ++index) {
        Sha1Words sum = FirstRound(inner, outer, salt, index);
#ifdef CB_PBKDF2_SHA_EXTENSIONS
        if (shaExtensions && index < last) {
            Sha1Words next = FirstRound(inner, outer, salt, index + 1);
            ChainTwoRoundsSha(inner, outer, iterations, sum, next);
            put(index, sum);
            put(++index, next);
            continue;
        }
        if (shaExtensions) {
            ChainRoundsSha(inner, outer, iterations, sum);
            put(index, sum);
            continue;
        }
#endif
        ChainRounds(inner, outer, iterations, sum);
        put(index, sum);
    }
}

// Below this many rounds a block costs less than starting a thread.
constexpr uint32_t kRoundsWorthAThread = 512;

}  // namespace

void Pbkdf2Sha1::Derive(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                        std::span<uint8_t> out, bool secondThread, Compressor compressor) {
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

    bool shaExtensions = false;
#ifdef CB_PBKDF2_SHA_EXTENSIONS
    shaExtensions = compressor == Compressor::Fastest && HasShaExtensions();
#else
    (void)compressor;
#endif

    // The output blocks are independent of each other: when asked, the later half is made on a
    // second thread while this one makes the first. Each thread writes only its own blocks' bytes
    // of out. Where no thread can be started, this thread makes them all.
    const auto blocks = static_cast<uint32_t>((out.size() + kSha1DigestBytes - 1) / kSha1DigestBytes);
    const uint32_t mine = secondThread && blocks > 1 && iterations >= kRoundsWorthAThread ? (blocks + 1) / 2 : blocks;
    std::thread helper;
    if (mine < blocks) {
        try {
            helper = std::thread(DeriveBlocks, std::cref(inner), std::cref(outer), salt, iterations, mine + 1, blocks, out,
                                 shaExtensions);
        } catch (const std::system_error&) {
            DeriveBlocks(inner, outer, salt, iterations, mine + 1, blocks, out, shaExtensions);
        }
    }
    DeriveBlocks(inner, outer, salt, iterations, 1, mine, out, shaExtensions);
    if (helper.joinable()) helper.join();
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
}

}  // namespace cb::platform::io
