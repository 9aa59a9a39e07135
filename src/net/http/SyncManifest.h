#pragma once
// The "sync-manifest" header: Base64 (padded) of the JSON {"t":<unix s>,"sv":<table
// version>,"exps":[{"k":..,"vr":..,"ver":..}]} written by hand without white space. Texts are
// JSON strings with quote and backslash escaped, controls as \u00xx (lower-case hex), other
// characters as their UTF-8 bytes (a malformed sequence as U+FFFD).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/common/InternalClientConfig.h"

namespace cb::net {

class SyncManifest {
public:
    static std::string Base64String(int64_t t, int32_t sv, const std::vector<SyncManifestExperiment>& experiments);
    // The manifest's JSON bytes before Base64.
    static std::string Json(int64_t t, int32_t sv, const std::vector<SyncManifestExperiment>& experiments);
    static void WriteJsonString(std::string& out, std::string_view text);
};

}  // namespace cb::net
