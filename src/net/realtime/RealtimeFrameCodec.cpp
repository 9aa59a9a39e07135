/*
 * Turns a JSON object into one compressed binary frame and back, without keeping any state between
 * calls. Encoding checks the shape and the text size before it compresses. Decoding runs its
 * checks from cheap to costly, so a bad length is refused before the block is decompressed and the
 * text is parsed.
 */
#include "net/realtime/RealtimeFrameCodec.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "net/common/NetErrors.h"
#include "net/realtime/RealtimeMessage.h"

namespace cb::net {

namespace {

// A missing key and a key whose value is not a string look the same to the caller: "roomId": 5
// gives no room.
std::optional<std::string> OptionalString(const nlohmann::json& frame, const char* key) {
    const auto it = frame.find(key);
    if (it == frame.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::vector<uint8_t> RealtimeFrameCodec::Encode(const nlohmann::json& frame) {
    if (frame.is_null()) throw ArgumentNullError("frame");
    if (!frame.is_object()) throw ArgumentError("Realtime frame must be a JSON object.", "frame");
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw
    // from here. The limit below counts the bytes of this text, not its characters.
    const std::string text = frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > static_cast<std::size_t>(MaxUncompressedBytes)) {
        throw InvalidOperationError("Realtime frame exceeds " + std::to_string(MaxUncompressedBytes) +
                                    " uncompressed bytes: " + std::to_string(text.size()) + ".");
    }
    std::vector<uint8_t> wire = core::LZ4SizePrefixedBlock::CompressFromUtf8String(text);
    if (wire.empty()) {
        throw InvalidOperationError("Failed to compress realtime frame (" + std::to_string(text.size()) + " bytes).");
    }
    return wire;
}

RealtimeMessage RealtimeFrameCodec::Decode(std::span<const uint8_t> data) {
    if (data.size() > static_cast<std::size_t>(MaxWireBytes)) {
        throw FormatError("Realtime frame exceeds wire limit: " + std::to_string(data.size()) + " bytes.");
    }
    const int32_t size = core::LZ4SizePrefixedBlock::GetDecompressedSize(data);
    if (size < 1 || size > MaxUncompressedBytes) {
        throw FormatError("Invalid realtime frame header: uncompressed size " + std::to_string(size) + ".");
    }
    // The block decoder refuses a prefix the block cannot possibly reach before it allocates.
    const std::string text = core::LZ4SizePrefixedBlock::DecompressToUtf8String(data);
    // The header has already promised at least one byte, so an empty text means that the block
    // failed to decode.
    if (text.empty()) {
        throw FormatError("Failed to decompress realtime frame (" + std::to_string(data.size()) + " bytes).");
    }
    // With exceptions off, malformed JSON comes back as a discarded value and ends in the same
    // FormatError as an array or a number.
    nlohmann::json frame = nlohmann::json::parse(text, nullptr, false);
    if (frame.is_discarded() || !frame.is_object()) throw FormatError("Realtime frame is not a JSON object.");
    std::optional<std::string> type = OptionalString(frame, "type");
    if (!type || type->empty()) throw FormatError("Realtime frame has no type discriminator.");
    std::optional<std::string> roomId = OptionalString(frame, "roomId");
    std::optional<std::string> reqId = OptionalString(frame, "reqId");
    return RealtimeMessage(std::move(*type), std::move(roomId), std::move(reqId), std::move(frame));
}

}  // namespace cb::net
