/*
 * Builds the battle that card table tests run in and the cards they play. The constructor wires
 * fakes for the queue, observer, run and random source into one battle, then creates the table on
 * top of it. MakeCard turns a CardSpec into table rows and a card whose behaviours resolve through
 * TableRegistry, which adds two test behaviours to the domain ones. The fixture owns its creatures
 * and cards, while the battle, field and run deck hold plain pointers to them.
 */
#include "TableFixture.h"

#include "domain/card/CardAbility.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/creature/Stats.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::battle::test {

const tables::BehaviorClassInfo& CardBhTableSelect::StaticClass() {
    // Each Field ties a row's parameter name to a member, so the strings must match the names used
    // in behaviour text.
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<CardBhTableSelect>("CardBhTableSelect")
                                                      .Root(domain::CardBehavior::StaticRoot())
                                                      .Field("count", &CardBhTableSelect::count)
                                                      .Field("upTo", &CardBhTableSelect::upTo)
                                                      .Field("verb", &CardBhTableSelect::verb)
                                                      .Build();
    return info;
}

const tables::BehaviorClassInfo& CardBhTableRamp::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<CardBhTableRamp>("CardBhTableRamp").Root(domain::CardBehavior::StaticRoot()).Build();
    return info;
}

const tables::BehaviorTypeRegistry& TableRegistry() {
    static tables::BehaviorTypeRegistry registry;
    // The static initialiser runs the lambda once, so later calls return the filled registry
    // without registering any class twice.
    static const bool filled = [] {
        domain::RegisterCardBehaviors(registry);
        registry.Register(CardBhTableSelect::StaticClass());
        registry.Register(CardBhTableRamp::StaticClass());
        return true;
    }();
    (void)filled;
    return registry;
}

TableFixture::TableFixture(uint64_t seed, bool withChooser) : random(seed) {
    battle.withLog = false;
    battle.withFloating = false;
    hero = domain::test::MakeCreature("hero", &battle, nullptr, std::make_unique<domain::test::FakeBuffList>());
    battle.hero = hero.get();
    for (const char* name : {"left", "middle", "right"}) {
        enemies.push_back(domain::test::MakeCreature(name, &battle, nullptr, std::make_unique<domain::test::FakeBuffList>()));
        // The pointer stays valid when the vector grows, because the creature itself lives on the
        // heap.
        field.enemies.push_back(enemies.back().get());
    }
    SetStat(hero->GetStats()->handsStat, 0);
    SetStat(hero->GetStats()->manaStat, 0);
    battle.field = &field;
    battle.queue = &queue;
    battle.observer = &observer;
    battle.run = &run;
    CardTableServices services;
    services.Context = &battle;
    services.Random = &random;
    services.Prompt = &prompt;
    services.Host = &host;
    // A null chooser is the default; tests opt in through withChooser.
    services.Chooser = withChooser ? &chooser : nullptr;
    table = std::make_unique<UICardHands>(services);
    battle.hands = table.get();
    table->Initialize(CardTableBalance{});
}

TableFixture::~TableFixture() {
    // The table goes first, while the cards and battle it was given still exist; only then are the
    // cards disposed.
    table.reset();
    for (auto& card : cards) card->Dispose();
}

void TableFixture::SetStat(core::Stat* stat, float value) {
    // A null stat is ignored, so callers can pass a lookup result unchecked.
    if (stat) stat->SetDefaultValue(value);
}

Card* TableFixture::MakeCard(const CardSpec& spec) {
    tables::Card_AbilityRow ability{};
    ability.CardCode = spec.code;
    ability.Level = 0;
    ability.Cost = spec.cost;
    ability.TargetType = spec.target;
    ability.ExecuteType = spec.executeType;
    ability.Keywords = spec.keywords;
    ability.ExecuteBehaviors = spec.execute;
    ability.ExeCardOnHands = spec.exeCardOnHands;
    ability.TakeDamageOnHands = spec.takeDamageOnHands;
    ability.CardExeBehaviors = spec.cardExe;
    tables::CardRow row{};
    row.CardCode = spec.code;
    row.UseEffectRef = spec.useEffect;
    std::vector<tables::Card_AbilityRow> rows{ability};
    // Level 0 is already in rows, so levels = 2 yields three rows, 0, 1 and 2, alike except for
    // Level.
    for (int32_t level = 1; level <= spec.levels; ++level) {
        rows.push_back(ability);
        rows.back().Level = level;
    }
    // The card keeps its address as cards grows, so returned pointers last until the fixture is
    // destroyed.
    cards.push_back(std::make_unique<Card>(row, domain::CardAbility::Select(spec.code, rows), domain::TextResolver{},
                                           &TableRegistry()));
    return cards.back().get();
}

std::vector<Card*> TableFixture::MakeDeck(const std::string& prefix, int32_t count, int32_t cost) {
    std::vector<Card*> made;
    for (int32_t i = 0; i < count; ++i) {
        made.push_back(MakeCard(prefix + std::to_string(i), cost));
        // Appends without clearing, so repeated calls build up one deck; prefix "a" with count 3
        // adds a0, a1 and a2.
        run.deck.push_back(made.back());
    }
    return made;
}

std::vector<std::string> TableFixture::HandCodes() {
    std::vector<std::string> codes;
    // Codes come out in the table's current sort order, not the order of drawing.
    for (int32_t i = 0; i < table->Sort().Count(); ++i) codes.emplace_back(Hand(i)->GetCard()->CodeName().view());
    return codes;
}

std::vector<std::string> TableFixture::Codes(const std::vector<Card*>& list) {
    std::vector<std::string> codes;
    for (const Card* card : list) codes.emplace_back(card->CodeName().view());
    return codes;
}

}  // namespace cb::battle::test
