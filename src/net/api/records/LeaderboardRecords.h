/*
 * Score, ranking and level data are described member by member through static Members templates,
 * which pass a visitor the key, the field and a presence marker. A score request carries the
 * player's profile as JSON text inside a string, and ranking entries hold a profile string as
 * well. Ranking pages are linked by a text cursor that goes from one answer into the next request.
 * For levels, the client lists what it holds with a patch count for each, and snapshots carry the
 * same id and patch count together with their content.
 */
#pragma once
// The records of the leaderboard and level routes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

struct LeaderboardSetRequest : RequestBase {
    static constexpr std::string_view RecordName = "LeaderboardSetRequest";
    std::optional<std::string> PlayerRankId;
    // A float holds whole numbers exactly only up to 16,777,216; a score of 16,777,217 is stored
    // as 16,777,216, so larger neighbouring scores can become equal.
    float Score = 0.0f;
    // The player's display data: a JSON object with "n", the nickname (ProfileText).
    std::optional<std::string> PlayerProfile;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerRankId", r.PlayerRankId, Presence::Required);
        v("score", r.Score, Presence::Required);
        v("playerProfile", r.PlayerProfile, Presence::Optional);
    }

    // {"n": name} written by the JSON writer, so quotes and control characters in a nickname
    // keep the text valid JSON.
    static std::string ProfileText(std::string_view name);
};

struct LeaderboardGetRequest : RequestBase {
    static constexpr std::string_view RecordName = "LeaderboardGetRequest";
    std::optional<std::string> PlayerRankId;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerRankId", r.PlayerRankId, Presence::Required);
    }
};

struct LeaderboardListRequest : RequestBase {
    static constexpr std::string_view RecordName = "LeaderboardListRequest";
    std::optional<std::string> PlayerRankId;
    // None asks for no particular position. The Cursor of a LeaderboardListResponse has the same
    // type and can be passed on unchanged to ask for the following page.
    std::optional<std::string> Cursor;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerRankId", r.PlayerRankId, Presence::Required);
        v("cursor", r.Cursor, Presence::Optional);
        // A plain int32_t cannot be null, so Limit meets this marker with whatever value it has,
        // its starting 0 included.
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct LeaderboardEntryResponse {
    static constexpr std::string_view RecordName = "LeaderboardEntryResponse";
    std::optional<std::string> PlayerId;
    std::optional<std::string> PlayerRankId;
    float Score = 0.0f;
    int32_t Rank = 0;
    // The profile is a string, so its contents take a second parse. Nickname is a separate member,
    // and nothing here keeps it equal to a name inside the profile.
    std::optional<std::string> PlayerProfile;
    std::optional<std::string> Nickname;
    int64_t LikeCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("playerId", r.PlayerId, Presence::Required);
        v("playerRankId", r.PlayerRankId, Presence::Required);
        v("score", r.Score, Presence::Required);
        v("rank", r.Rank, Presence::Required);
        v("playerProfile", r.PlayerProfile, Presence::Required);
        v("nickname", r.Nickname, Presence::Required);
        v("likeCount", r.LikeCount, Presence::Required);
    }
};

struct LeaderboardListResponse {
    static constexpr std::string_view RecordName = "LeaderboardListResponse";
    std::optional<std::vector<LeaderboardEntryResponse>> Items = std::vector<LeaderboardEntryResponse>{};
    std::optional<std::string> Cursor;
    int32_t CurrentCount = 0;
    // Starts false, so an untouched response looks like an empty page with more to come:
    // CurrentCount 0, IsEnd false. A paging loop that tests this flag alone would keep going on
    // such a record.
    bool IsEnd = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
        v("cursor", r.Cursor, Presence::Optional);
        v("currentCount", r.CurrentCount, Presence::Required);
        v("isEnd", r.IsEnd, Presence::Required);
    }
};

// Id and PatchCount have the same names and types as in LevelSnapshotResponse, so a stored
// snapshot converts directly: id "x" with patch count 3 becomes {"id":"x","patchCount":3}.
struct HavingLevelDto {
    static constexpr std::string_view RecordName = "HavingLevelDto";
    std::optional<std::string> Id;
    int32_t PatchCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("patchCount", r.PatchCount, Presence::Required);
    }
};

struct LevelSnapshotRequest : RequestBase {
    static constexpr std::string_view RecordName = "LevelSnapshotRequest";
    std::optional<std::string> Group;
    // Engaged and empty by default, so a client that holds no levels has an empty list here, not
    // none.
    std::optional<std::vector<HavingLevelDto>> HavingLevels = std::vector<HavingLevelDto>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("group", r.Group, Presence::Required);
        v("havingLevels", r.HavingLevels, Presence::Required);
    }
};

struct LevelSnapshotResponse {
    static constexpr std::string_view RecordName = "LevelSnapshotResponse";
    std::optional<std::string> Id;
    int32_t Level = 0;
    int32_t PatchCount = 0;
    // The level content is kept as plain text. The record does not look inside it, so content that
    // does not parse shows up only where the text is used.
    std::optional<std::string> Data;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("id", r.Id, Presence::Required);
        v("level", r.Level, Presence::Required);
        v("patchCount", r.PatchCount, Presence::Required);
        v("data", r.Data, Presence::Required);
    }
};

struct LevelSnapshotListResponse {
    static constexpr std::string_view RecordName = "LevelSnapshotListResponse";
    std::optional<std::vector<LevelSnapshotResponse>> Levels = std::vector<LevelSnapshotResponse>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("levels", r.Levels, Presence::Required);
    }
};

struct LevelIdListRequest : RequestBase {
    static constexpr std::string_view RecordName = "LevelIdListRequest";
    std::optional<std::string> Group;
    std::optional<std::string> Id;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("group", r.Group, Presence::Required);
        v("id", r.Id, Presence::Required);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct LevelIdListResponse {
    static constexpr std::string_view RecordName = "LevelIdListResponse";
    // The elements are bare strings, not records, so they have no RecordName or
    // AdditionalProperties. Adding a second value for each id would need a record type like
    // HavingLevelDto.
    std::optional<std::vector<std::string>> Ids = std::vector<std::string>{};
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("ids", r.Ids, Presence::Required);
    }
};

}  // namespace cb::net::api
