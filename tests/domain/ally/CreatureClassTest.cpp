// What a creature answers for its own class (AsEnemy, AsPlayer, AsBuddy, AsSpirit) and a buff
// list for the full list (AsBuffHandler): the battle's turn steps and log rely on these instead
// of casts, so each must answer exactly what a dynamic_cast would, for every class and for a
// creature that only claims a kind.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/ally/BuddyCreature.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"

namespace cb::domain {
namespace {

// Claims the enemies' side without being an enemy.
class ClaimsEnemy final : public Creature {
public:
    bool IsEnemyCreature() const override { return true; }
};

// Claims to be the hero without being one.
class ClaimsHero final : public Creature {
public:
    bool IsPlayerCreature() const override { return true; }
};

// A subclass of a class still answers as that class.
class BossEnemy final : public Enemy {};

struct Made {
    std::string Name;
    std::function<std::unique_ptr<Creature>()> Make;
};

TEST(CreatureClassTest, EachCreatureAnswersAsADynamicCastWould) {
    const std::vector<Made> table = {
        {"plain", [] { return std::make_unique<Creature>(); }},
        {"claims enemy", [] { return std::make_unique<ClaimsEnemy>(); }},
        {"claims hero", [] { return std::make_unique<ClaimsHero>(); }},
        {"enemy", [] { return std::make_unique<Enemy>(); }},
        {"boss enemy", [] { return std::make_unique<BossEnemy>(); }},
        {"player", [] { return std::make_unique<Player>(); }},
        {"buddy", [] { return std::make_unique<BuddyCreature>(); }},
        {"spirit", [] { return std::make_unique<SpiritCreature>(); }},
    };
    for (const Made& row : table) {
        SCOPED_TRACE(row.Name);
        std::unique_ptr<Creature> creature = row.Make();
        Creature* mutableOne = creature.get();
        const Creature* constOne = creature.get();
        EXPECT_EQ(mutableOne->AsEnemy(), dynamic_cast<Enemy*>(mutableOne));
        EXPECT_EQ(mutableOne->AsPlayer(), dynamic_cast<Player*>(mutableOne));
        EXPECT_EQ(mutableOne->AsBuddy(), dynamic_cast<BuddyCreature*>(mutableOne));
        EXPECT_EQ(mutableOne->AsSpirit(), dynamic_cast<SpiritCreature*>(mutableOne));
        EXPECT_EQ(constOne->AsEnemy(), dynamic_cast<const Enemy*>(constOne));
        EXPECT_EQ(constOne->AsPlayer(), dynamic_cast<const Player*>(constOne));
        EXPECT_EQ(constOne->AsBuddy(), dynamic_cast<const BuddyCreature*>(constOne));
        EXPECT_EQ(constOne->AsSpirit(), dynamic_cast<const SpiritCreature*>(constOne));
        const int answered = (constOne->AsEnemy() != nullptr) + (constOne->AsPlayer() != nullptr) +
                             (constOne->AsBuddy() != nullptr) + (constOne->AsSpirit() != nullptr);
        const bool isOneOfThem = row.Name == "enemy" || row.Name == "boss enemy" || row.Name == "player" ||
                                 row.Name == "buddy" || row.Name == "spirit";
        EXPECT_EQ(answered, isOneOfThem ? 1 : 0);
    }
}

TEST(CreatureClassTest, OnlyTheFullBuffListAnswersAsIt) {
    CreatureBuffHandler full;
    EmptyCreatureBuffList empty;
    ICreatureBuffList& fullList = full;
    ICreatureBuffList& emptyList = empty;
    EXPECT_EQ(fullList.AsBuffHandler(), &full);
    EXPECT_EQ(emptyList.AsBuffHandler(), nullptr);

    Enemy withList(std::make_unique<CreatureBuffHandler>());
    Enemy withoutList;
    EXPECT_EQ(withList.BuffHandler().AsBuffHandler(), dynamic_cast<CreatureBuffHandler*>(&withList.BuffHandler()));
    EXPECT_NE(withList.BuffHandler().AsBuffHandler(), nullptr);
    EXPECT_EQ(withoutList.BuffHandler().AsBuffHandler(), nullptr);
}

}  // namespace
}  // namespace cb::domain
