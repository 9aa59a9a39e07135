#pragma once
// A bound battle for mystery events: the player and buddies on the fixture stats, and graph
// documents served by address (the loads recorded).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/context/IAddressableService.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/DocumentFixture.h"

namespace cb::domain::mysterytest {

using test::CombatBindings;

using test::Documents;

class MysteryBattle : public test::RecordingBattle {
public:
    Documents documents;
    IAddressableService* Addressable() const override { return const_cast<Documents*>(&documents); }
    Creature& AddHero() {
        owned.push_back(test::MakeCreature("Hero", this, nullptr, std::make_unique<test::FakeBuffList>()));
        hero = owned.back().get();
        return *hero;
    }
    Creature& AddBuddy(const std::string& name) {
        owned.push_back(test::MakeCreature(name, this, nullptr, std::make_unique<test::FakeBuffList>()));
        buddies.push_back(owned.back().get());
        return *owned.back();
    }
};

}  // namespace cb::domain::mysterytest
