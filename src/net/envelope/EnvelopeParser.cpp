/*
 * Reads a response body into an envelope and takes its parts out. TryParse comes first and settles
 * whether the body is an envelope at all; the extractors then work on its root and check again
 * that it is an object, so a null root yields no records and an empty data object.
 */
#include "net/envelope/EnvelopeParser.h"

#include "net/envelope/AsciiCase.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

namespace cb::net {

namespace {

// Whether brackets nest deeper than the limit (outside strings); such a body is refused before
// the JSON reader sees it.
bool NestsTooDeep(std::span<const uint8_t> text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const uint8_t c : text) {
        if (inString) {
            // The character after a backslash is consumed unseen. In "a\"{" the escaped quote does
            // not end the string, so the brace is not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 256, the 256th open bracket passes and the 257th refuses the body.
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

}  // namespace

bool EnvelopeParser::TryParse(std::span<const uint8_t> body, nlohmann::ordered_json& root) {
    root = nlohmann::ordered_json();
    if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) body = body.subspan(3);
    if (body.empty()) return false;
    // This must run before the parse, which would otherwise build the deeply nested tree first.
    if (NestsTooDeep(body, MaxDepth)) return false;
    // The false argument turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    if (!parsed.contains(ResponseStatusKey) && !parsed.contains(DataKey) && !parsed.contains(ErrorInfoKey)) {
        return false;
    }
    // The caller's root is filled only after every check has passed; on failure it stays null.
    root = std::move(parsed);
    return true;
}

std::shared_ptr<const ResponseStatus> EnvelopeParser::ExtractResponseStatus(const nlohmann::ordered_json& root) {
    if (!root.is_object()) return nullptr;
    const auto found = root.find(ResponseStatusKey);
    if (found == root.end() || !found->is_object()) return nullptr;
    return std::make_shared<const ResponseStatus>(ResponseStatus::FromJson(*found));
}

std::shared_ptr<const ErrorInfo> EnvelopeParser::ExtractErrorInfo(const nlohmann::ordered_json& root) {
    if (!root.is_object()) return nullptr;
    const auto found = root.find(ErrorInfoKey);
    if (found == root.end() || !found->is_object()) return nullptr;
    return std::make_shared<const ErrorInfo>(ErrorInfo::FromJson(*found));
}

std::vector<uint8_t> EnvelopeParser::ExtractDataBytes(const nlohmann::ordered_json& root, int32_t capacityHint) {
    const nlohmann::ordered_json* data = nullptr;
    if (root.is_object()) {
        const auto found = root.find(DataKey);
        if (found != root.end() && !found->is_null()) data = &*found;
    }
    if (!data) return {'{', '}'};
    std::vector<uint8_t> bytes;
    // The hint only reserves space, with 256 bytes for a hint below 1; longer text still grows the
    // vector.
    bytes.reserve(static_cast<std::size_t>(capacityHint < 1 ? 256 : capacityHint));
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    const std::string text = data->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    bytes.assign(text.begin(), text.end());
    return bytes;
}

bool EnvelopeParser::HasExtraErrorData(const nlohmann::ordered_json& root) {
    if (!root.is_object()) return false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // A non-null "data" counts as extra: "data":{} gives true, "data":null does not.
        if (EqualsIgnoreAsciiCase(it.key(), ResponseStatusKey) || EqualsIgnoreAsciiCase(it.key(), ErrorInfoKey)) continue;
        if (!it.value().is_null()) return true;
    }
    return false;
}

}  // namespace cb::net
