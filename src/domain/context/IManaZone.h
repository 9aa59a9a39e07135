#pragma once
// The hero's mana for the turn.

#include <cstdint>

namespace cb::domain {

class IManaZone {
public:
    virtual ~IManaZone() = default;
    virtual int32_t CurrentMana() const = 0;
    virtual int32_t BaseMana() const = 0;
    virtual int32_t InitMana() const = 0;
    virtual void SetInitMana(int32_t value) = 0;
    virtual int32_t UsedMana() const = 0;
    virtual void AddMana(int32_t amount) = 0;
    // False (and nothing spent) when there is not enough mana.
    virtual bool UseMana(int32_t amount) = 0;
};

}  // namespace cb::domain
