/*
 * Carries eleven numbers from one constructor call to the getters, with no calculation, clamping
 * or range check on the way. Whoever builds the object answers for sensible values, and whoever
 * reads it gets exactly what was passed in.
 */
#pragma once
// The odds configuration of card reward offers, read once per table load from the game
// configuration. Immutable; what each value means is the card reward picker's business.

#include <cstdint>

namespace cb::domain {

class CardOdds {
public:
    // The arguments are positional: seven floats, three integers, then one more float. Two swapped
    // neighbours of the same type still compile, so a new value must go into the same place here
    // and at the call.
    CardOdds(float rareBase, float heroBase, float eliteBossRareBase, float eliteBossHeroBase, float increment,
             float cap, float penalty, int32_t rareRequiresNormal, int32_t heroRequiresNormal,
             int32_t heroRequiresRare, float hintCardWeight)
        : rareBase_(rareBase), heroBase_(heroBase), eliteBossRareBase_(eliteBossRareBase),
          eliteBossHeroBase_(eliteBossHeroBase), increment_(increment), cap_(cap), penalty_(penalty),
          rareRequiresNormal_(rareRequiresNormal), heroRequiresNormal_(heroRequiresNormal),
          heroRequiresRare_(heroRequiresRare), hintCardWeight_(hintCardWeight) {}

    float RareBase() const { return rareBase_; }
    float HeroBase() const { return heroBase_; }
    float EliteBossRareBase() const { return eliteBossRareBase_; }
    float EliteBossHeroBase() const { return eliteBossHeroBase_; }
    float Increment() const { return increment_; }
    float Cap() const { return cap_; }
    float Penalty() const { return penalty_; }
    int32_t RareRequiresNormal() const { return rareRequiresNormal_; }
    int32_t HeroRequiresNormal() const { return heroRequiresNormal_; }
    int32_t HeroRequiresRare() const { return heroRequiresRare_; }
    float HintCardWeight() const { return hintCardWeight_; }

private:
    // No field has a default; the constructor above sets them all, and there is no default
    // constructor to leave one unset.
    float rareBase_;
    float heroBase_;
    float eliteBossRareBase_;
    float eliteBossHeroBase_;
    float increment_;
    float cap_;
    float penalty_;
    int32_t rareRequiresNormal_;
    int32_t heroRequiresNormal_;
    int32_t heroRequiresRare_;
    float hintCardWeight_;
};

}  // namespace cb::domain
