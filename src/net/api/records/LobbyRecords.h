/*
 * One answer combines an update status, several data version numbers, a maintenance state and the
 * experiment assignments. Members passes each key, field and presence marker to a visitor, and the
 * names of the status values come from the table that EnumEntries returns.
 */
#pragma once
// The version check's answer and the experiment assignment (also the element of the table
// requests' experiment lists).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/api/records/RecordShape.h"

namespace cb::net::api {

enum class UpdateStatus : int32_t { UNSPECIFIED = 0, FORCE = 1, OPTIONAL = 2, NEEDLESS = 3 };

// The overload is picked by the argument's type; its value is ignored. The span points into a
// static array, so it stays valid after the call. A new enumerator needs its own entry here and a
// larger array size, since nothing ties the table to the enum.
inline std::span<const EnumEntry<UpdateStatus>> EnumEntries(UpdateStatus) {
    static constexpr std::array<EnumEntry<UpdateStatus>, 4> Entries{{
        {UpdateStatus::UNSPECIFIED, "UNSPECIFIED", "UNSPECIFIED"},
        {UpdateStatus::FORCE, "FORCE", "FORCE"},
        {UpdateStatus::OPTIONAL, "OPTIONAL", "OPTIONAL"},
        {UpdateStatus::NEEDLESS, "NEEDLESS", "NEEDLESS"},
    }};
    return Entries;
}

struct ExperimentAssignmentDto {
    static constexpr std::string_view RecordName = "ExperimentAssignmentDto";
    std::optional<std::string> Key;
    std::optional<std::string> Variant;
    int32_t Version = 0;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("key", r.Key, Presence::Optional);
        v("variant", r.Variant, Presence::Optional);
        v("version", r.Version, Presence::Required);
    }
};

struct CheckVersionResponse {
    static constexpr std::string_view RecordName = "CheckVersionResponse";
    // The member hides the enum's name inside this struct, so the type has to be written as
    // api::UpdateStatus.
    api::UpdateStatus UpdateStatus = api::UpdateStatus::UNSPECIFIED;
    int32_t SpecVersion = 0;
    int32_t LanguageVersion = 0;
    int32_t EtcSpecVersion = 0;
    int32_t LevelDataVersion = 0;
    std::optional<std::string> InspectionVersion;
    // Both times are text and either may be none. Nothing here derives IsUnderMaintenance from
    // them; it is a separate flag.
    std::optional<std::string> MaintenanceStartAt;
    std::optional<std::string> MaintenanceEndAt;
    std::optional<std::string> AltServerUrl;
    std::optional<std::string> VariantToken;
    std::optional<std::vector<ExperimentAssignmentDto>> Experiments = std::vector<ExperimentAssignmentDto>{};
    bool IsUnderMaintenance = false;
    JsonExtensionData AdditionalProperties;

    template <class V, class Self>
    static void Members(V& v, Self& r) {
        v("updateStatus", r.UpdateStatus, Presence::Required);
        v("specVersion", r.SpecVersion, Presence::Required);
        v("languageVersion", r.LanguageVersion, Presence::Required);
        v("etcSpecVersion", r.EtcSpecVersion, Presence::Required);
        v("levelDataVersion", r.LevelDataVersion, Presence::Required);
        v("inspectionVersion", r.InspectionVersion, Presence::Optional);
        v("maintenanceStartAt", r.MaintenanceStartAt, Presence::Optional);
        v("maintenanceEndAt", r.MaintenanceEndAt, Presence::Optional);
        v("altServerUrl", r.AltServerUrl, Presence::Optional);
        v("variantToken", r.VariantToken, Presence::Optional);
        v("experiments", r.Experiments, Presence::Required);
        v("isUnderMaintenance", r.IsUnderMaintenance, Presence::Required);
    }
};

}  // namespace cb::net::api
