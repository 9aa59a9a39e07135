#pragma once
// The two key labels the game client and its backend both mix into the keys they derive from a
// session id (SessionKeys). They are settings, not constants of either side: the shipped file
// (BackendProtocol.json beside the table database) holds them, and its defaults never change,
// or every deployed client would stop talking to its backend.

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace cb::platform::io {

struct BackendProtocolSettings {
    static constexpr std::size_t HmacLabelLength = 20;
    static constexpr std::size_t AesLabelLength = 19;
    static constexpr std::string_view DefaultHmacLabel = "cardbattle-hmac-v1.0";
    static constexpr std::string_view DefaultAesLabel = "cardbattle-aes-v1.0";
    static constexpr std::string_view FileName = "BackendProtocol.json";

    std::string HmacLabel{DefaultHmacLabel};
    std::string AesLabel{DefaultAesLabel};

    // The settings of a JSON object {"HmacLabel": "...", "AesLabel": "..."}; a missing member
    // keeps its default. InvalidInput naming the member when the text is not such an object or
    // a label is not printable ASCII of its exact length.
    static Result<BackendProtocolSettings> FromJson(std::string_view text);
    // FromJson of a file's text, the path added to its error; a file that cannot be read is Io
    // naming the path. Error texts never hold a label's value.
    static Result<BackendProtocolSettings> Load(const std::string& path);
};

}  // namespace cb::platform::io
