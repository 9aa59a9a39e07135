/*
 * Pins how a buff built from a table row gives out its texts, icon, behaviour, charge threshold
 * and lifetime, and what its clones share with it or start anew. The tests take a row from the
 * fixture, vary a cell or two, build a Buff over the fixture's registry and compare the template
 * with its clones. Behaviour text is JSON whose "$type" must be known to the registry, so
 * registration comes before the first buff. The icon binding is state outside the fixture, so the
 * test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pool/IconAtlas.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/buff/BuffBhBuffApplyBonus.h"
#include "domain/buff/BuffBhStat.h"
#include "domain/buff/BuffBhWeaken.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorRoundTripProbe.h"

namespace cb::domain {
namespace {

using tables::BehaviorJsonContract;
using tables::BehaviorTypeRegistry;

class BuffTemplate : public ::testing::Test {
protected:
    // The registry member is already built when this body runs. EXPECT is used because a fatal
    // gtest assertion returns from its function, which a constructor does not allow.
    BuffTemplate() { EXPECT_TRUE(RegisterBuffBehaviors(registry)); }

    // The row starts value-initialised, so columns not set here are zero or empty and a test sets
    // just the cells it is about. Id 7 is read back from a clone of a clone further down.
    tables::BuffRow Row(const char* code, const char* behavior) const {
        tables::BuffRow row{};
        row.Id = 7;
        row.CodeName = code;
        row.DisplayName = "row name";
        row.Description = "row text";
        row.Behavior = behavior;
        return row;
    }
    // The buff gets the registry by address, so it must not be used after the fixture is gone.
    Buff Make(const char* code, const char* behavior, TextResolver texts = {}) const {
        return Buff(Row(code, behavior), std::move(texts), &registry);
    }

    BehaviorTypeRegistry registry;
};

TEST_F(BuffTemplate, TextsComeFromTheLanguageByKeyWithTheRowAsFallback) {
    std::vector<std::string> asked;
    const Buff buff = Make("Poison", "", [&](std::string_view key, std::string_view fallback) {
        asked.emplace_back(key);
        return key.ends_with("DisplayName") ? std::string("중독") : std::string(fallback);
    });
    // Checked before any getter is called, so both keys must have been asked for while the buff
    // was built, display name first.
    EXPECT_EQ(asked, (std::vector<std::string>{"Buff.Poison.DisplayName", "Buff.Poison.Description"}));
    EXPECT_EQ(buff.DisplayName(), "중독");
    EXPECT_EQ(buff.Description(), "row text");
    const Buff plain = Make("Poison", "");
    EXPECT_EQ(plain.DisplayName(), "row name");
    EXPECT_EQ(plain.IconKey(), "Poison");  // empty icon cell: the code
}

class NamedSprite final : public core::IIconSprite {
public:
    explicit NamedSprite(std::string name) : name_(std::move(name)) {}
    std::string_view Name() const override { return name_; }

private:
    std::string name_;
};

TEST_F(BuffTemplate, TheIconIsTheSpriteOfItsKeyInTheBuffAtlasOrNone) {
    std::vector<std::string> asked;
    // The lambda refers to the local `asked`, and the binding is reached through a static call, so
    // it has to be replaced before this test returns.
    core::IconAtlas::Bind([&](std::string_view atlas, std::string_view name) -> core::IconSpritePtr {
        asked.push_back(std::string(atlas) + "/" + std::string(name));
        return name == "Poison" ? std::make_shared<NamedSprite>("poison sprite") : nullptr;
    });
    const Buff poison = Make("Poison", "");
    ASSERT_NE(poison.Icon(), nullptr);
    EXPECT_EQ(poison.Icon()->Name(), "poison sprite");
    tables::BuffRow row = Row("Burn", "");
    row.IconKey = "Flame";
    EXPECT_EQ(Buff(row, {}, &registry).Icon(), nullptr);  // no such sprite
    // Two lookups of "Buff/Poison" for the two Icon() calls above: the sprite is asked for on each
    // call, not kept by the buff. That is why the unbinding below takes effect on a buff that had
    // an icon before.
    EXPECT_EQ(asked, (std::vector<std::string>{"Buff/Poison", "Buff/Poison", "Buff/Flame"}));
    core::IconAtlas::Bind({});
    EXPECT_EQ(poison.Icon(), nullptr);  // nothing bound
}

TEST_F(BuffTemplate, BehaviourIsReadOnceAndSharedByEveryCloneWithoutOverrides) {
    const Buff buff = Make("Weaken", R"({"$type":"BuffBhWeaken"})");
    const BuffBehavior* behavior = buff.Behavior();
    // This has to be fatal: the reference cast on the next line would throw on another type and
    // dereferences the pointer.
    ASSERT_NE(dynamic_cast<const BuffBhWeaken*>(behavior), nullptr);
    EXPECT_EQ(dynamic_cast<const BuffBhWeaken&>(*behavior).ReducePercent(), 30.0f);  // default
    EXPECT_EQ(buff.Behavior(), behavior);
    const auto a = buff.Clone();
    // A clone of a clone, so the sharing must hold along a chain and not just one step from the
    // template.
    const auto b = a->Clone();
    EXPECT_EQ(a->Behavior(), behavior);
    EXPECT_EQ(b->Behavior(), behavior);
    // CreateBehavior always makes a fresh object.
    EXPECT_NE(buff.CreateBehavior(registry).get(), behavior);
}

TEST_F(BuffTemplate, ABehaviourThatDoesNotReadIsNoneAndWarnsOnceNamingTheBuff) {
    // Opened before the buff is built, so a warning counts whether it comes at building or at the
    // first read. The template is asked twice and a clone once, and the total is still 1.
    log::LogCapture capture;
    const Buff buff = Make("Broken", R"({"$type":"BuffBhNoSuchThing"})");
    EXPECT_EQ(buff.Behavior(), nullptr);
    EXPECT_EQ(buff.Behavior(), nullptr);
    EXPECT_EQ(buff.Clone()->Behavior(), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Warning, "'Broken'"), 1);
    EXPECT_EQ(Make("Empty", "").Behavior(), nullptr);
    EXPECT_EQ(Make("Empty", "").BehaviorJson(), "");
    EXPECT_EQ(buff.BehaviorJson(), "");
}

TEST_F(BuffTemplate, ClonesStartFreshButKeepTheDefinition) {
    const Buff buff = Make("Strength", R"({"$type":"BuffBhStat","statCode":"Atk","stackValue":2})");
    // Both keys go through one override list: stackValue is a field of the behaviour,
    // chargeThreshold belongs to the buff itself.
    auto held = buff.CloneWith({{"stackValue", 5}, {"chargeThreshold", 4}});
    held->Internal_SetStack(3);
    held->Internal_Hold(nullptr, nullptr, true);
    // Cloned from a buff with stack 3 and an enemy caster. Those two go back to 0 and false, while
    // the overrides, the threshold 4 and the very same behaviour object carry over.
    auto again = held->Clone();
    EXPECT_EQ(again->Stack(), 0);
    EXPECT_FALSE(again->CasterIsEnemy());
    EXPECT_EQ(again->Overrides(), held->Overrides());
    EXPECT_EQ(again->ChargeThreshold(), 4);
    EXPECT_EQ(again->Behavior(), held->Behavior());
    EXPECT_EQ(again->ID(), 7);
}

TEST_F(BuffTemplate, ClonesShareTheTemplatesTextsButEachHeldBuffHasItsOwnLifetime) {
    const Buff buff = Make("Poison", "", [](std::string_view key, std::string_view fallback) {
        return key.ends_with("DisplayName") ? std::string("a display name too long for the small-string room") : std::string(fallback);
    });
    auto first = buff.Clone();
    auto second = first->Clone();
    EXPECT_EQ(&first->DisplayName(), &buff.DisplayName());  // the template's text, not a copy
    EXPECT_EQ(second->DisplayName(), "a display name too long for the small-string room");
    EXPECT_EQ(second->DescriptionText(), "row text");
    EXPECT_EQ(second->Description(), "row text");

    // Never held: the none token, also after an end.
    EXPECT_FALSE(buff.Lifetime().CanBeCanceled());
    // Ending a buff that was never held must not leave a cancelled token behind.
    first->Internal_EndLifetime();
    EXPECT_FALSE(first->Lifetime().CanBeCanceled());

    first->Internal_Hold(nullptr, nullptr, false);
    second->Internal_Hold(nullptr, nullptr, false);
    // The token is taken before the end and asked after it, so the cancellation has to reach
    // copies already handed out.
    const auto firstLife = first->Lifetime();
    ASSERT_TRUE(firstLife.CanBeCanceled());
    EXPECT_EQ(first->Lifetime(), firstLife);  // one lifetime per held buff
    first->Internal_EndLifetime();
    EXPECT_TRUE(firstLife.IsCancellationRequested());
    // A buff whose lifetime ended before anyone asked still hands out an ended lifetime.
    second->Internal_EndLifetime();
    EXPECT_TRUE(second->Lifetime().IsCancellationRequested());
    // A clone of an ended buff starts a fresh instance: not held, nothing ended.
    auto third = second->Clone();
    third->Internal_Hold(nullptr, nullptr, false);
    EXPECT_FALSE(third->Lifetime().IsCancellationRequested());
    // The end of `second` must not be inherited: its clone gets a lifetime of its own once held.
    EXPECT_NE(third->Lifetime(), second->Lifetime());
}

// One override run: the behaviour's JSON, the overrides laid on a clone, and what must come out.
struct OverrideCase {
    const char* Name;
    const char* Behavior;
    std::vector<BuffOverride> Overrides;
    const char* Expected;  // the clone's behaviour as compact JSON
    int Warnings;
};

TEST_F(BuffTemplate, OverridesSetTheNamedNumberFieldsOfTheClonesBehaviourOnly) {
    // Expected is the full behaviour text, so a wrongly touched neighbour field fails too. A bool
    // takes 1 as true, 2.6 becomes 3 in an integer field, and of two entries for bonusStack, 2
    // then 4, the last one stays. An unknown key or a text field changes nothing and warns once.
    const OverrideCase cases[] = {
        {"float", R"({"$type":"BuffBhStat","statCode":"Atk","stackValue":2})", {{"stackValue", 2.5f}},
         R"({"$type":"BuffBhStat","statCode":"Atk","defaultPushValue":0.0,"stackValue":2.5,"isDecrease":false,"attachEffectRef":""})", 0},
        {"bool", R"({"$type":"BuffBhStat","statCode":"Atk"})", {{"isDecrease", 1}},
         R"({"$type":"BuffBhStat","statCode":"Atk","defaultPushValue":0.0,"stackValue":0.0,"isDecrease":true,"attachEffectRef":""})", 0},
        {"integer rounds", R"({"$type":"BuffBhBuffApplyBonus"})", {{"bonusStack", 2.6f}},
         R"({"$type":"BuffBhBuffApplyBonus","bonusStack":3,"attachEffectRef":""})", 0},
        {"unknown key", R"({"$type":"BuffBhBuffApplyBonus"})", {{"nope", 9}}, R"({"$type":"BuffBhBuffApplyBonus","bonusStack":1,"attachEffectRef":""})", 1},
        {"text field", R"({"$type":"BuffBhStat","statCode":"Atk"})", {{"statCode", 3}},
         R"({"$type":"BuffBhStat","statCode":"Atk","defaultPushValue":0.0,"stackValue":0.0,"isDecrease":false,"attachEffectRef":""})", 1},
        {"later wins", R"({"$type":"BuffBhBuffApplyBonus"})", {{"bonusStack", 2}, {"bonusStack", 4}},
         R"({"$type":"BuffBhBuffApplyBonus","bonusStack":4,"attachEffectRef":""})", 0},
    };
    for (const auto& c : cases) {
        // A new capture per case keeps one case's warnings out of the next one's count.
        log::LogCapture capture;
        const Buff buff = Make("X", c.Behavior);
        // Taken before cloning, to show that the overrides are not written through to the
        // template's behaviour.
        const std::string before = BehaviorJsonContract::SerializeCompact(*buff.Behavior());
        const auto clone = buff.CloneWith(c.Overrides);
        ASSERT_NE(clone->Behavior(), nullptr) << c.Name;
        EXPECT_EQ(BehaviorJsonContract::SerializeCompact(*clone->Behavior()), c.Expected) << c.Name;
        EXPECT_EQ(clone->BehaviorJson(), c.Expected) << c.Name;  // what a description quotes
        EXPECT_EQ(BehaviorJsonContract::SerializeCompact(*buff.Behavior()), before) << c.Name;
        EXPECT_EQ(capture.Count(log::Level::Warning), c.Warnings) << c.Name;
        EXPECT_EQ(clone->Overrides(), c.Overrides) << c.Name;
    }
}

TEST_F(BuffTemplate, ChargeThresholdOverrideWinsOverTheRow) {
    log::LogCapture capture;
    tables::BuffRow row = Row("Charge", R"({"$type":"BuffBhStun"})");
    row.ChargeThreshold = 5;
    const Buff buff(row, {}, &registry);
    EXPECT_EQ(buff.ChargeThreshold(), 5);
    EXPECT_EQ(buff.CloneWith({{"chargeThreshold", 2}})->ChargeThreshold(), 2);
    // An override list without the chargeThreshold key leaves the row's 5 in place.
    EXPECT_EQ(buff.CloneWith({{"other", 2}})->ChargeThreshold(), 5);
    EXPECT_EQ(buff.ChargeThreshold(), 5);
}

TEST_F(BuffTemplate, ApplyBuffTimingListsTheCodesItReactsToOrNoneForAll) {
    tables::BuffRow row = Row("Venomous", "");
    // Built while the row lists no codes, which means any applied buff is answered.
    const Buff any(row, {}, &registry);
    EXPECT_TRUE(any.ReactsToAppliedBuff("Poison"));
    row.UseTimingApplyBuffs = {"Poison", "Burn"};
    const Buff listed(row, {}, &registry);
    EXPECT_TRUE(listed.ReactsToAppliedBuff("Burn"));
    EXPECT_FALSE(listed.ReactsToAppliedBuff("poison"));  // codes are exact
}

TEST(BuffBehaviors, EveryRegisteredClassRoundTripsAndOverridesAreAPlainClass) {
    BehaviorTypeRegistry registry;
    ASSERT_TRUE(RegisterBuffBehaviors(registry));
    EXPECT_TRUE(registry.Errors().empty());
    const auto sweep = tables::BehaviorRoundTripProbe::RunTypeUniverseSweep(registry);
    EXPECT_TRUE(sweep.Passed()) << sweep.Headline();
    // An exact count, so a class dropped from the registration is noticed even when the remaining
    // ones all pass.
    EXPECT_EQ(sweep.Ok, 19);
    const auto* overrideInfo = registry.TypeOf("BuffOverride");
    EXPECT_EQ(overrideInfo, nullptr);  // plain: not nameable by "$type"
    BuffOverride o("stackValue", 1.5f);
    EXPECT_EQ(BehaviorJsonContract::SerializeCompact(o), R"({"key":"stackValue","value":1.5})");
    // The members come in the other order than they are written, and no "$type" is needed since
    // the template argument names the class.
    auto read = BehaviorJsonContract::Deserialize<BuffOverride>(R"({"value":2,"key":"k"})", registry);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, BuffOverride("k", 2));
}

}  // namespace
}  // namespace cb::domain
