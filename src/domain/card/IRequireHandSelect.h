#pragma once
// A card behaviour that needs hand cards chosen by the player before its card is played.

#include <cstdint>
#include <string>

#include "domain/context/CardZoneEnums.h"

namespace cb::domain {

class IBattleContext;

class IRequireHandSelect {
public:
    virtual ~IRequireHandSelect() = default;
    virtual int32_t GetHandSelectCount(IBattleContext* battle) const = 0;
    virtual HandSelectMode Mode() const = 0;
    virtual std::string ActionVerb() const = 0;
};

}  // namespace cb::domain
