/*
 * Gives each enumerator's name as text, with one overload per enumeration. The views point at
 * string literals, so they stay valid for the whole run and callers need not copy them. A new
 * enumerator needs its own case here, or its text comes out empty.
 */
#include "domain/context/CardZoneEnums.h"

namespace cb::domain {

std::string_view ToString(HandCardMode v) {
    switch (v) {
        case HandCardMode::Origin: return "Origin";
        case HandCardMode::View: return "View";
        case HandCardMode::Use: return "Use";
    }
    // Reached by a number outside the enumeration: static_cast<HandCardMode>(7) matches no case
    // and gives an empty view. The other overloads end the same way.
    return {};
}
std::string_view ToString(HandSelectMode v) {
    switch (v) {
        case HandSelectMode::Exact: return "Exact";
        case HandSelectMode::UpTo: return "UpTo";
    }
    return {};
}
std::string_view ToString(CemeteryReason v) {
    switch (v) {
        case CemeteryReason::Use: return "Use";
        case CemeteryReason::ActiveDiscard: return "ActiveDiscard";
        case CemeteryReason::TurnEndDiscard: return "TurnEndDiscard";
    }
    return {};
}
std::string_view ToString(DrawOrigin v) {
    switch (v) {
        case DrawOrigin::NormalTurn: return "NormalTurn";
        case DrawOrigin::Ability: return "Ability";
        case DrawOrigin::Buff: return "Buff";
        case DrawOrigin::Other: return "Other";
    }
    return {};
}
std::string_view ToString(CardInsertTarget v) {
    switch (v) {
        case CardInsertTarget::Hand: return "Hand";
        case CardInsertTarget::Deck: return "Deck";
        case CardInsertTarget::Cemetery: return "Cemetery";
    }
    return {};
}
std::string_view ToString(CardInsertSource v) {
    switch (v) {
        case CardInsertSource::Middle: return "Middle";
        case CardInsertSource::Deck: return "Deck";
    }
    return {};
}

}  // namespace cb::domain
