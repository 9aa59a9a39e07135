#pragma once
// The small display enumerations of a card face. A member's name is also the name of the
// state the face's named-state binders define for it: a binder is switched by that name.

#include <cstdint>
#include <string_view>

namespace cb::ingame {

enum class CardGlowState : int32_t { None = 0, Origin = 1, OriginSpecial = 2, View = 3, TargetPulse = 4, UseAttack = 5, UseSkill = 6 };
enum class CardStarState : int32_t { Star0 = 0, Star1 = 1, Star2 = 2, Star3 = 3 };
enum class CardTypeState : int32_t { Attack = 0, Fortify = 1, Skill = 2 };
enum class CardCostState : int32_t { Default = 0, Decreased = 1, Increased = 2 };
enum class CardGradeState : int32_t { Normal = 0, Rare = 1, Hero = 2, Special = 3, Curse = 4 };
enum class CardEnableState : int32_t { On = 0, Off = 1 };

// The state name of each member; an out-of-range value gives "".
std::string_view StateName(CardGlowState state);
std::string_view StateName(CardStarState state);
std::string_view StateName(CardTypeState state);
std::string_view StateName(CardCostState state);
std::string_view StateName(CardGradeState state);
std::string_view StateName(CardEnableState state);

}  // namespace cb::ingame
