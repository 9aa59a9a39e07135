/*
 * Builds the manifest's JSON by appending to one string, then encodes those bytes as Base64. Keys
 * and variants pass through the string writer, which checks each non-ASCII sequence before copying
 * it, so the output is valid UTF-8 whatever bytes come in. Nothing is kept between calls.
 */
#include "net/http/SyncManifest.h"

#include <span>

#include "platform/io/Base64.h"

namespace cb::net {

namespace {

// Only the low four bits count, so the caller may pass a whole byte: 0x1f gives '1' after the
// shift and 'f' without it.
constexpr char HexNibble(unsigned value) { return "0123456789abcdef"[value & 15U]; }

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when malformed.
std::size_t SequenceLength(std::string_view text) {
    const auto b0 = static_cast<uint8_t>(text[0]);
    std::size_t length = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    // 0xC0, 0xC1 and 0xF5 upward are no lead bytes here: they could only start overlong forms or
    // values above 0x10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, min = 0x80, cp = b0 & 0x1FU;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, min = 0x800, cp = b0 & 0x0FU;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, min = 0x10000, cp = b0 & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if ((b & 0xC0U) != 0x80U) return 0;
        cp = (cp << 6) | (b & 0x3FU);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode: E0 80 80 decodes to 0, below
    // the three-byte minimum of 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

void SyncManifest::WriteJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                out += "\\u00";
                out += HexNibble(c >> 4U);
                out += HexNibble(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(text.substr(i));
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Steps over a single byte, so a good character behind a broken one survives: E2 82 41
            // gives two U+FFFD and then 'A'.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

std::string SyncManifest::Json(int64_t t, int32_t sv, const std::vector<SyncManifestExperiment>& experiments) {
    // One input byte grows to six at most, as an escaped control; the constants cover the fixed
    // text and leave room for the numbers.
    std::size_t estimate = 64;
    for (const auto& experiment : experiments) estimate += 6 * experiment.Key.size() + 6 * experiment.Variant.size() + 40;
    std::string out;
    out.reserve(estimate);
    out += "{\"t\":";
    out += std::to_string(t);
    out += ",\"sv\":";
    out += std::to_string(sv);
    out += ",\"exps\":[";
    for (std::size_t i = 0; i < experiments.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"k\":";
        WriteJsonString(out, experiments[i].Key);
        out += ",\"vr\":";
        WriteJsonString(out, experiments[i].Variant);
        out += ",\"ver\":";
        out += std::to_string(experiments[i].Version);
        out += '}';
    }
    out += "]}";
    return out;
}

std::string SyncManifest::Base64String(int64_t t, int32_t sv, const std::vector<SyncManifestExperiment>& experiments) {
    const std::string json = Json(t, sv, experiments);
    return platform::io::Base64::Encode(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
}

}  // namespace cb::net
