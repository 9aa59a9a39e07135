/*
 * Translates the table enumerations to and from their names through one constant table per
 * enumeration. Two templates do the searching, and the public functions only pick the table, so
 * both directions always agree. The tables are constant and shared, so calls keep no state and
 * need no order.
 */
#include "tables/store/SpecEnums.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace cb::tables {

namespace {
// Linear search by value. The returned view points at a string literal, so it stays valid for the
// whole run.
template <typename E, size_t N>
std::string_view NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [member, name] : table) {
        if (member == value) {
            return name;
        }
    }
    // Reached by a value without a row, such as SpecDataSource 0, which has no flag set.
    return {};
}

// The comparison is exact and case-sensitive: "Google" gives SpecPlatform::Google, while "google"
// gives none.
template <typename E, size_t N>
std::optional<E> FromName(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view text) {
    for (const auto& [member, name] : table) {
        if (name == text) {
            return member;
        }
    }
    return std::nullopt;
}

// A new member needs its row here and a matching array size. A size larger than the rows would add
// an entry with value 0 and an empty name, which FromName would then find for empty text.
constexpr std::array<std::pair<SpecType, std::string_view>, 4> kTypes{{{SpecType::Game, "Game"},
                                                                       {SpecType::Language, "Language"},
                                                                       {SpecType::EtcSpec, "EtcSpec"},
                                                                       {SpecType::LevelData, "LevelData"}}};
constexpr std::array<std::pair<SpecEnvironment, std::string_view>, 3> kEnvironments{
    {{SpecEnvironment::Dev, "Dev"}, {SpecEnvironment::Prod, "Prod"}, {SpecEnvironment::Stage, "Stage"}}};
constexpr std::array<std::pair<SpecPlatform, std::string_view>, 4> kPlatforms{{{SpecPlatform::Google, "Google"},
                                                                               {SpecPlatform::Apple, "Apple"},
                                                                               {SpecPlatform::Amazon, "Amazon"},
                                                                               {SpecPlatform::OneStore, "OneStore"}}};
// All is the combination 1 | 2 = 3 and has a row of its own, so it is named as a whole and not
// split into its flags.
constexpr std::array<std::pair<SpecDataSource, std::string_view>, 3> kSources{
    {{SpecDataSource::Builtin, "Builtin"}, {SpecDataSource::Cache, "Cache"}, {SpecDataSource::All, "All"}}};
}  // namespace

std::string_view SpecTypeName(SpecType value) { return NameOf(kTypes, value); }
std::optional<SpecType> SpecTypeFromName(std::string_view name) { return FromName(kTypes, name); }
std::string_view SpecEnvironmentName(SpecEnvironment value) { return NameOf(kEnvironments, value); }
std::optional<SpecEnvironment> SpecEnvironmentFromName(std::string_view name) { return FromName(kEnvironments, name); }
std::string_view SpecPlatformName(SpecPlatform value) { return NameOf(kPlatforms, value); }
std::optional<SpecPlatform> SpecPlatformFromName(std::string_view name) { return FromName(kPlatforms, name); }
std::string_view SpecDataSourceName(SpecDataSource value) { return NameOf(kSources, value); }
std::optional<SpecDataSource> SpecDataSourceFromName(std::string_view name) { return FromName(kSources, name); }

std::string_view ToPlatformString(SpecPlatform platform) {
    const std::string_view name = SpecPlatformName(platform);
    // No row has an empty name, so an empty result can only mean an unnamed value.
    if (name.empty()) {
        throw std::out_of_range("platform");
    }
    return name;
}

}  // namespace cb::tables
