#include "text/tokens/Grade.h"

#include <array>
#include <utility>

#include "text/tokens/EnumNames.h"

namespace cb::text {
namespace {

constexpr std::array<std::pair<Grade, std::string_view>, 6> kNames{{
    {Grade::C, "C"}, {Grade::B, "B"}, {Grade::A, "A"}, {Grade::S, "S"}, {Grade::SS, "SS"}, {Grade::SSS, "SSS"},
}};

}  // namespace

std::string_view ToString(Grade grade) { return EnumToName<Grade>(kNames, grade); }

std::optional<Grade> GradeFromName(std::string_view name, bool ignoreCase) {
    return EnumFromName<Grade>(kNames, name, ignoreCase);
}

}  // namespace cb::text
