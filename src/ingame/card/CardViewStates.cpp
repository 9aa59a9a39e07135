/*
 * Turns the display enumerations of a card face into the names its state binders are switched by.
 * Each StateName overload casts its value to an index into a table of string literals, so the
 * returned views stay valid for the whole run.
 */
#include "ingame/card/CardViewStates.h"

#include <array>

namespace cb::ingame {
namespace {

template <size_t N, class E>
std::string_view NameIn(const std::array<std::string_view, N>& names, E state) {
    const auto index = static_cast<int32_t>(state);
    return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)] : std::string_view{};
}

// Position in each table must equal the enumerator's number: OriginSpecial = 2 reads GlowNames[2].
// Too many entries fail to compile, but a forgotten last one silently becomes an empty name.
constexpr std::array<std::string_view, 7> GlowNames{"None", "Origin", "OriginSpecial", "View", "TargetPulse", "UseAttack", "UseSkill"};
constexpr std::array<std::string_view, 4> StarNames{"Star0", "Star1", "Star2", "Star3"};
constexpr std::array<std::string_view, 3> TypeNames{"Attack", "Fortify", "Skill"};
constexpr std::array<std::string_view, 3> CostNames{"Default", "Decreased", "Increased"};
constexpr std::array<std::string_view, 5> GradeNames{"Normal", "Rare", "Hero", "Special", "Curse"};
constexpr std::array<std::string_view, 2> EnableNames{"On", "Off"};

}  // namespace

std::string_view StateName(CardGlowState state) { return NameIn(GlowNames, state); }
std::string_view StateName(CardStarState state) { return NameIn(StarNames, state); }
std::string_view StateName(CardTypeState state) { return NameIn(TypeNames, state); }
std::string_view StateName(CardCostState state) { return NameIn(CostNames, state); }
std::string_view StateName(CardGradeState state) { return NameIn(GradeNames, state); }
std::string_view StateName(CardEnableState state) { return NameIn(EnableNames, state); }

}  // namespace cb::ingame
