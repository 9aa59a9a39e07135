/*
 * Derives repeatable 32-bit seeds from numbers and text, builds the short tags that name streams,
 * and draws normally distributed values. HashCombine and TextHash both send text through MixText,
 * so a tag is mixed alike in either. NextGaussian keeps state between calls, so how much it draws
 * depends on the calls before it.
 */
#include "domain/dungeon/DeterministicRandom.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <system_error>

#include "core/common/Utf8.h"
#include "platform/base/Log.h"

namespace cb::domain {
namespace {

constexpr uint32_t kFnvOffset = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 0x01000193u;

void Mix(uint32_t& h, uint32_t unit) { h = (h ^ unit) * kFnvPrime; }

}  // namespace

namespace {

// Mixes the text's UTF-16 code units (converted from UTF-8), each as one 16-bit value. An
// ASCII byte is its own code unit: tags are ASCII, so only other bytes go through the decoder.
void MixText(uint32_t& h, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            Mix(h, byte);
            ++i;
            continue;
        }
        size_t length = 1;
        const char32_t cp = core::Utf8::DecodeAt(text, i, length);
        i += length;
        // Past the 16-bit range one code point is mixed as two units: U+1F600 leaves v = 0xF600,
        // which gives 0xD83D and then 0xDE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            Mix(h, 0xD800u + static_cast<uint32_t>(v >> 10));
            Mix(h, 0xDC00u + static_cast<uint32_t>(v & 0x3FF));
        } else {
            Mix(h, static_cast<uint32_t>(cp));
        }
    }
}

}  // namespace

int32_t DeterministicRandom::HashCombine(int32_t seed, std::optional<std::string_view> tag) {
    uint32_t h = kFnvOffset;
    const auto s = static_cast<uint32_t>(seed);
    // Seed 0x01020304 mixes 04, 03, 02, 01. An empty tag then adds nothing, so it hashes like no
    // tag.
    for (int shift = 0; shift < 32; shift += 8) Mix(h, (s >> shift) & 0xFFu);
    if (tag) MixText(h, *tag);
    return static_cast<int32_t>(h);
}

StreamTag& StreamTag::Append(std::string_view text) {
    if (text.size() > kCapacity - size_) throw std::length_error("a stream tag is longer than its buffer");
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (text.empty()) return *this;
    std::memcpy(text_.data() + size_, text.data(), text.size());
    size_ += text.size();
    return *this;
}

StreamTag& StreamTag::Append(int32_t value) {
    const auto written = std::to_chars(text_.data() + size_, text_.data() + kCapacity, value);
    if (written.ec != std::errc()) throw std::length_error("a stream tag is longer than its buffer");
    size_ = static_cast<size_t>(written.ptr - text_.data());
    return *this;
}

int32_t DeterministicRandom::TextHash(std::string_view text) {
    uint32_t h = kFnvOffset;
    MixText(h, text);
    return static_cast<int32_t>(h);
}

float DeterministicRandom::NextGaussian(float mu, float sigma) {
    double taken = 0.0;
    if (hasSpare_) {
        hasSpare_ = false;
        taken = spare_;
    } else {
        double u1 = 0.0;
        // The logarithm of 0 is minus infinity, so such a value is drawn again, at the cost of
        // another draw.
        do {
            u1 = random_.NextDouble();
        } while (u1 <= std::numeric_limits<double>::denorm_min());
        const double u2 = random_.NextDouble();
        const double r = std::sqrt(-2.0 * std::log(u1));
        const double theta = 2.0 * std::numbers::pi * u2;
        // Stored before sigma and mu are applied: the next call scales it with its own arguments
        // and draws nothing.
        spare_ = r * std::sin(theta);
        hasSpare_ = true;
        taken = r * std::cos(theta);
    }
    return static_cast<float>(taken * static_cast<double>(sigma) + static_cast<double>(mu));
}

void DeterministicRandom::LogEmptyChoice() { cb::log::Error("[DeterministicRandom] Choice: list is null or empty."); }

}  // namespace cb::domain
