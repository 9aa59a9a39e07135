#pragma once
// The enumerations of the table databases: table kinds, environments, store platforms and the
// sources a table read may use. Documents store them as their integer values.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::tables {

enum class SpecType : int32_t { Game = 1, Language = 2, EtcSpec = 3, LevelData = 4 };
enum class SpecEnvironment : int32_t { Dev = 0, Prod = 1, Stage = 2 };
enum class SpecPlatform : int32_t { Google = 0, Apple = 1, Amazon = 2, OneStore = 3 };

// Flags: Builtin is the shipped database, Cache the runtime cache.
enum class SpecDataSource : int32_t { Builtin = 1, Cache = 2, All = 3 };

constexpr bool HasSource(SpecDataSource source, SpecDataSource flag) {
    return (static_cast<int32_t>(source) & static_cast<int32_t>(flag)) != 0;
}

// Name tables (the member names as written). An unnamed value gives the empty text or none.
std::string_view SpecTypeName(SpecType value);
std::optional<SpecType> SpecTypeFromName(std::string_view name);
std::string_view SpecEnvironmentName(SpecEnvironment value);
std::optional<SpecEnvironment> SpecEnvironmentFromName(std::string_view name);
std::string_view SpecPlatformName(SpecPlatform value);
std::optional<SpecPlatform> SpecPlatformFromName(std::string_view name);
std::string_view SpecDataSourceName(SpecDataSource value);
std::optional<SpecDataSource> SpecDataSourceFromName(std::string_view name);

// The store platform's name; a value that names no platform throws std::out_of_range naming
// the argument "platform".
std::string_view ToPlatformString(SpecPlatform platform);

// The defaults of the parameterless shipped queries.
struct SpecEnvironmentUtil {
    static constexpr SpecEnvironment AutoEnvironment = SpecEnvironment::Prod;
    static constexpr SpecPlatform AutoPlatform = SpecPlatform::Google;
};

}  // namespace cb::tables
