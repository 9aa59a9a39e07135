#pragma once
// The records of the coupon and notice routes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"
#include "net/client/RequestBase.h"

namespace cb::net::api {

struct CouponRewardRequest : RequestBase {
    static constexpr std::string_view RecordName = "CouponRewardRequest";
    std::optional<std::string> Code;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("code", r.Code, Presence::Required);
    }
};

enum class AnnouncementStatus : int32_t { Active = 0, Inactive = 1, Scheduled = 2 };

inline std::span<const EnumEntry<AnnouncementStatus>> EnumEntries(AnnouncementStatus) {
    static constexpr std::array<EnumEntry<AnnouncementStatus>, 3> Entries{{
        {AnnouncementStatus::Active, "Active", "active"},
        {AnnouncementStatus::Inactive, "Inactive", "inactive"},
        {AnnouncementStatus::Scheduled, "Scheduled", "scheduled"},
    }};
    return Entries;
}

struct AnnouncementListRequest : RequestBase {
    static constexpr std::string_view RecordName = "AnnouncementListRequest";
    int32_t Page = 0;
    int32_t Limit = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("page", r.Page, Presence::NonNull);
        v("limit", r.Limit, Presence::NonNull);
    }
};

struct AnnouncementContentLangKey {
    static constexpr std::string_view RecordName = "AnnouncementContentLangKey";
    std::optional<std::string> TitleKey;
    std::optional<std::string> ContentKey;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("titleKey", r.TitleKey, Presence::Required);
        v("contentKey", r.ContentKey, Presence::Required);
    }
};

struct AnnouncementContentResponse {
    static constexpr std::string_view RecordName = "AnnouncementContentResponse";
    std::optional<std::string> Title;
    std::optional<std::string> Message;
    std::optional<std::string> Language;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("title", r.Title, Presence::Required);
        v("message", r.Message, Presence::Required);
        v("language", r.Language, Presence::Required);
    }
};

struct AnnouncementResponse {
    static constexpr std::string_view RecordName = "AnnouncementResponse";
    std::optional<std::string> AnnouncementId;
    AnnouncementStatus Status = AnnouncementStatus::Active;
    std::optional<std::string> AppVersion;
    // ISO 8601 texts, as the backend wrote them.
    std::optional<std::string> StartedAt;
    std::optional<std::string> EndedAt;
    int32_t Priority = 0;
    std::optional<AnnouncementContentLangKey> ContentLangKey;
    std::optional<std::vector<AnnouncementContentResponse>> LocalizedContent;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("announcementId", r.AnnouncementId, Presence::Required);
        v("status", r.Status, Presence::Required);
        v("appVersion", r.AppVersion, Presence::Optional);
        v("startedAt", r.StartedAt, Presence::Required);
        v("endedAt", r.EndedAt, Presence::Required);
        v("priority", r.Priority, Presence::Required);
        v("contentLangKey", r.ContentLangKey, Presence::Optional);
        v("localizedContent", r.LocalizedContent, Presence::Optional);
    }
};

struct AnnouncementListResponse {
    static constexpr std::string_view RecordName = "AnnouncementListResponse";
    std::optional<std::vector<AnnouncementResponse>> Items = std::vector<AnnouncementResponse>{};
    int32_t TotalPage = 0;
    int32_t CurrentPage = 0;
    int32_t TotalCount = 0;
    int32_t CurrentCount = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("items", r.Items, Presence::Required);
        v("totalPage", r.TotalPage, Presence::Required);
        v("currentPage", r.CurrentPage, Presence::Required);
        v("totalCount", r.TotalCount, Presence::Required);
        v("currentCount", r.CurrentCount, Presence::Required);
    }
};

}  // namespace cb::net::api
