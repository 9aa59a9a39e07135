#pragma once
// A locale definition of the localized string tables: its code ("ko-KR") and display name
// ("Korean (South Korea) (ko-KR)", also the address it is loaded by).

#include <string>

namespace cb::platform::localization {

struct Locale {
    std::string Code;
    std::string Name;

    bool operator==(const Locale&) const = default;
};

}  // namespace cb::platform::localization
