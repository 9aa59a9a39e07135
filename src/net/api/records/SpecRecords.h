#pragma once
// The records of the game-table downloads, and the records of the API document that no
// operation sends or reads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/api/records/LobbyRecords.h"
#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net::api {

// The query of the whole-payload downloads. Null experiment entries are skipped in the query.
struct SpecGetRequest : RequestBase {
    static constexpr std::string_view RecordName = "SpecGetRequest";
    int32_t Version = 0;
    std::optional<std::vector<std::optional<ExperimentAssignmentDto>>> Experiments;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("version", r.Version, Presence::Required);
        v("experiments", r.Experiments, Presence::Optional);
    }
};

// The query of the chunked downloads.
struct SpecChunkRequest : RequestBase {
    static constexpr std::string_view RecordName = "SpecChunkRequest";
    int32_t Version = 0;
    int32_t StartOffset = 0;
    std::optional<std::vector<std::optional<ExperimentAssignmentDto>>> Experiments;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("version", r.Version, Presence::Required);
        v("startOffset", r.StartOffset, Presence::NonNull);
        v("experiments", r.Experiments, Presence::Optional);
    }
};

struct SpecDataResponse {
    static constexpr std::string_view RecordName = "SpecDataResponse";
    // The whole payload as one size-prefixed LZ4 block.
    std::optional<std::vector<uint8_t>> Data;
    int32_t Version = 0;
    JsonExtensionData AdditionalProperties;

    // The UTF-8 text of the decoded block (malformed sequences as U+FFFD); the empty text for
    // absent, short, corrupt or oversized data. Never fails.
    std::string GetDataAsString() const;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("data", r.Data, Presence::Required);
        v("version", r.Version, Presence::Required);
    }
};

struct SpecChunkResponse {
    static constexpr std::string_view RecordName = "SpecChunkResponse";
    std::optional<std::vector<uint8_t>> Data;
    int32_t TotalOffset = 0;
    int32_t TotalSize = 0;
    bool IsEnd = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("data", r.Data, Presence::Required);
        v("totalOffset", r.TotalOffset, Presence::Required);
        v("totalSize", r.TotalSize, Presence::Required);
        v("isEnd", r.IsEnd, Presence::Required);
    }
};

struct SpecChunkListResponse {
    static constexpr std::string_view RecordName = "SpecChunkListResponse";
    std::optional<std::vector<SpecChunkResponse>> Chunks = std::vector<SpecChunkResponse>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("chunks", r.Chunks, Presence::Required);
    }
};

struct BaseResponse {
    static constexpr std::string_view RecordName = "BaseResponse";
    std::optional<net::ResponseStatus> ResponseStatus;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("responseStatus", r.ResponseStatus, Presence::Required);
    }
};

struct UrlEntry {
    static constexpr std::string_view RecordName = "UrlEntry";
    std::optional<std::string> Url;
    std::optional<std::string> Name;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("url", r.Url, Presence::NonNull);
        v("name", r.Name, Presence::NonNull);
    }
};

struct SwaggerConfig {
    static constexpr std::string_view RecordName = "SwaggerConfig";
    std::optional<std::string> ConfigUrl;
    std::optional<std::string> Url;
    std::optional<std::vector<UrlEntry>> Urls;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("configUrl", r.ConfigUrl, Presence::NonNull);
        v("url", r.Url, Presence::NonNull);
        v("urls", r.Urls, Presence::NonNull);
    }
};

// No members and no extension data: written as {}.
struct QueryExecuteRequest : RequestBase {
    static constexpr std::string_view RecordName = "QueryExecuteRequest";

    template <class V, class Self>
    static void Members(V&, Self&) {}
};

}  // namespace cb::net::api
