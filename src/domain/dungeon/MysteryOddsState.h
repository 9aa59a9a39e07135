#pragma once
// The accumulated chance that a mystery room turns into a monster, elite, treasure or shop room.
// The mystery roll reads and updates it; the map session hands it from chapter to chapter and the
// run save keeps a copy.

namespace cb::domain {

class MysteryOddsState {
public:
    float OddsMonster() const { return oddsMonster_; }
    void SetOddsMonster(float v) { oddsMonster_ = v; }
    float OddsElite() const { return oddsElite_; }
    void SetOddsElite(float v) { oddsElite_ = v; }
    float OddsTreasure() const { return oddsTreasure_; }
    void SetOddsTreasure(float v) { oddsTreasure_ = v; }
    float OddsShop() const { return oddsShop_; }
    void SetOddsShop(float v) { oddsShop_ = v; }

    void ResetToBase(float monster, float elite, float treasure, float shop) {
        oddsMonster_ = monster;
        oddsElite_ = elite;
        oddsTreasure_ = treasure;
        oddsShop_ = shop;
    }
    MysteryOddsState Clone() const { return *this; }

    friend bool operator==(const MysteryOddsState&, const MysteryOddsState&) = default;

private:
    float oddsMonster_ = 0.0f;
    float oddsElite_ = 0.0f;
    float oddsTreasure_ = 0.0f;
    float oddsShop_ = 0.0f;
};

}  // namespace cb::domain
