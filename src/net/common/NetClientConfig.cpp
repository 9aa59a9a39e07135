/*
 * Implements the start-up settings' checks and store names, plus the shared configuration's view
 * of the loaded game tables and of the time. The table version and experiment are read afresh on
 * each call, so a table reload shows up without any notification.
 */
#include "net/common/NetClientConfig.h"

#include <algorithm>
#include <array>

#include "net/common/InternalClientConfig.h"
#include "platform/base/IDeviceClock.h"
#include "tables/manager/SpecVersion.h"

namespace cb::net {

namespace {

constexpr std::array<std::pair<StoreMap, std::string_view>, 6> StoreNames{{
    {StoreMap::Unspecified, "Unspecified"},
    {StoreMap::GooglePlay, "GooglePlay"},
    {StoreMap::OneStore, "OneStore"},
    {StoreMap::Amazon, "Amazon"},
    {StoreMap::AppleAppStore, "AppleAppStore"},
    {StoreMap::GalaxyStore, "GalaxyStore"},
}};

bool IsBlank(const std::string& text) {
    // An empty text is blank too, since all_of holds on an empty range. The range covers tab, line
    // feed, vertical tab, form feed and carriage return.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

std::string_view StoreMapName(StoreMap store) {
    for (const auto& [value, name] : StoreNames) {
        if (value == store) return name;
    }
    return {};
}

std::optional<StoreMap> StoreMapFromName(std::string_view name) {
    for (const auto& [value, text] : StoreNames) {
        // The match is exact: "OneStore" is found, "onestore" is not.
        if (text == name) return value;
    }
    return std::nullopt;
}

bool NetClientConfig::IsValid() const {
    return !IsBlank(BaseUrl) && !IsBlank(Version) && !IsBlank(BundleName) && TimeoutSeconds >= 1 &&
           TimeoutSeconds <= MaxTimeoutSeconds;
}

int32_t InternalClientConfig::SpecVersion() const { return tables::SpecVersion::Game(); }

const std::vector<SyncManifestExperiment>& InternalClientConfig::Experiments() {
    static const std::vector<SyncManifestExperiment> empty;
    const tables::SpecExperiment& current = tables::SpecVersion::GameExperiment();
    if (!current.IsValid()) return empty;
    if (cachedExperiments_ && cachedExperiment_ == current) return *cachedExperiments_;
    // A changed experiment replaces the list, which ends references handed out for the former one.
    // Callers should therefore fetch the list again rather than hold it across a table reload.
    cachedExperiments_ = std::make_shared<const std::vector<SyncManifestExperiment>>(
        std::vector<SyncManifestExperiment>{SyncManifestExperiment(current.Key, current.Variant, current.Version)});
    cachedExperiment_ = current;
    return *cachedExperiments_;
}

std::chrono::system_clock::time_point InternalClientConfig::UtcNow() const {
    if (config_.Clock) return config_.Clock->UtcNow();
    return std::chrono::system_clock::now();
}

}  // namespace cb::net
