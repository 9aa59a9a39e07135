// The buff bar over a creature whose buff events the tests raise as the buff list raises them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/creature/Creature.h"
#include "ingame/hud/BuffBar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::ingame {
namespace {

using tables::BuffType;

// Each template gets the same Id, so buffs in these tests differ by code, type or instance and not
// by Id.
std::shared_ptr<const domain::Buff> Template(const char* code, BuffType type) {
    tables::BuffRow row{};
    row.Id = 1;
    row.CodeName = code;
    row.BuffType = type;
    return std::make_shared<const domain::Buff>(std::move(row));
}

// A held buff with its stack, as the creature's list holds it.
std::shared_ptr<domain::Buff> Held(const char* code, BuffType type, int32_t stack) {
    // Each call clones a fresh template, so two held buffs of one code are still separate
    // instances.
    std::shared_ptr<domain::Buff> buff = Template(code, type)->Clone();
    buff->Internal_SetStack(stack);
    return buff;
}

// A context whose buff-bar maker is the test's bar.
class BarContext final : public domain::test::NullBattleContext {
public:
    // Must be set before RespawnBars, which asks the context for the bar.
    domain::IBuffBar* bar = nullptr;
    platform::async::Task<domain::IBuffBar*> CreateBuffBar(platform::async::CancellationToken) override {
        // The task is already complete, so the bar is bound by the time RespawnBars returns and
        // the tests can check it without running a frame.
        return platform::async::Task<domain::IBuffBar*>::FromResult(bar);
    }
};

class BuffBarTest : public ::testing::Test {
protected:
    BuffBarTest() {
        platform::engine::GameObject& go = world.CreateGameObject("BuffBar");
        bar = &go.AddComponent<BuffBar>();
        bar->Initialize(creature);
    }

    // The push comes first because it makes the icon that the stack change then writes its count
    // into. The other way round, the count would find no icon.
    void Take(domain::Buff& buff) {
        creature.OnTakeBuff.Raise(buff, nullptr, &creature);
        creature.OnChangeStackBuff.Raise(buff, buff.Stack());
    }
    void Stack(domain::Buff& buff, int32_t stack) {
        // The buff is updated before the event, so its own stack and the raised number agree.
        buff.Internal_SetStack(stack);
        creature.OnChangeStackBuff.Raise(buff, stack);
    }
    std::vector<std::string> Counts() const {
        std::vector<std::string> counts;
        for (const BuffBarIcon* icon : bar->Icons()) counts.push_back(icon->CountLabel()->Text());
        return counts;
    }
    // Runs one frame so that objects destroyed during the test really go.
    void EndFrame() {
        FrameTime frame;
        world.Tick(frame);
    }

    platform::engine::World world;
    domain::Creature creature;
    BuffBar* bar = nullptr;
};

TEST(BuffBarIconCount, ShowsTheStackInShortUnitsAndNothingBelowOneOrForIndependentBuffs) {
    struct Case {
        bool independent;
        int32_t stack;
        const char* shown;
    };
    // Counts below 1000 are shown as they are; from there they are in thousands with two decimals,
    // so 1500 becomes 1.50K. An independent buff shows no number even with a stack of 5.
    for (const Case c : {Case{false, 1, "1"}, Case{false, 999, "999"}, Case{false, 1000, "1.00K"}, Case{false, 1500, "1.50K"},
                         Case{false, 0, ""}, Case{false, -3, ""}, Case{true, 5, ""}})
        EXPECT_EQ(BuffBarIcon::CountText(c.independent, c.stack), c.shown) << c.independent << " " << c.stack;
}

TEST_F(BuffBarTest, APushShowsAnIconWhenTheBuffHasStacksOrIsACharge) {
    struct Case {
        BuffType type;
        int32_t stack;
        bool icon;
        const char* count;
    };
    // Only the plain stack buff at 0 gets no icon. A charge at 0 and an independent buff get one
    // with an empty count.
    for (const Case c : {Case{BuffType::Stack, 3, true, "3"}, Case{BuffType::Stack, 0, false, ""}, Case{BuffType::Charge, 0, true, ""},
                         Case{BuffType::Charge, 2, true, "2"}, Case{BuffType::Independent, 4, true, ""}}) {
        auto buff = Held("Might", c.type, c.stack);
        // Raised directly and not through Take, so the count checked below comes from the push
        // alone, without a stack change after it.
        creature.OnTakeBuff.Raise(*buff, nullptr, &creature);
        ASSERT_EQ(bar->Icons().size(), c.icon ? 1u : 0u) << static_cast<int>(c.type) << " " << c.stack;
        if (c.icon) {
            EXPECT_EQ(bar->Icons()[0]->CountLabel()->Text(), c.count);
            EXPECT_EQ(bar->Icons()[0]->IconImage()->GetSprite().address, "Common/Buff/Might");
        }
        // Raised in the case without an icon too, where it must do nothing. It also empties the
        // bar for the next case.
        creature.OnEndBuff.Raise(*buff);
        EXPECT_TRUE(bar->Icons().empty());
        EndFrame();
    }
}

// Stack buffs are matched to their icon by code, not by instance.
TEST_F(BuffBarTest, StackBuffsOfOneCodeShareAnIconThatEitherEndRemoves) {
    auto first = Held("Poison", BuffType::Stack, 2);
    auto second = Held("Poison", BuffType::Stack, 5);
    Take(*first);
    Take(*second);
    ASSERT_EQ(bar->Icons().size(), 1u);
    // The second instance's stack writes into the shared icon.
    EXPECT_EQ(Counts(), std::vector<std::string>{"5"});
    // The shared icon shows the last number written, not a sum: 2, then 5, then 1200 as 1.20K.
    Stack(*second, 1200);
    EXPECT_EQ(Counts(), std::vector<std::string>{"1.20K"});
    // The icon goes although the first instance has not ended.
    creature.OnEndBuff.Raise(*second);
    EXPECT_TRUE(bar->Icons().empty());
    // The first one's end then finds no icon.
    creature.OnEndBuff.Raise(*first);
    // A stack change writes into an existing icon but does not bring a removed one back.
    Stack(*first, 4);
    EXPECT_TRUE(bar->Icons().empty());
}

TEST_F(BuffBarTest, IndependentBuffsOfOneCodeHaveAnIconEachWithoutACount) {
    auto first = Held("Thorn", BuffType::Independent, 1);
    auto second = Held("Thorn", BuffType::Independent, 3);
    auto other = Held("Block", BuffType::Stack, 7);
    // The stack buff is pushed between the two independent ones to show that icons keep the order
    // of their pushes.
    Take(*first);
    Take(*other);
    Take(*second);
    ASSERT_EQ(bar->Icons().size(), 3u);
    EXPECT_EQ(Counts(), (std::vector<std::string>{"", "7", ""}));
    EXPECT_EQ(bar->Icons()[0]->Buff(), first.get());
    EXPECT_EQ(bar->Icons()[2]->Buff(), second.get());
    // An independent buff is matched by instance, so the other Thorn keeps its icon.
    creature.OnEndBuff.Raise(*first);
    ASSERT_EQ(bar->Icons().size(), 2u);
    EXPECT_EQ(bar->Icons()[0]->Buff(), other.get());
    EXPECT_EQ(bar->Icons()[1]->Buff(), second.get());
    // The icons close up in a row around the bar's centre.
    const float step = static_cast<float>(BuffBar::DefaultMaxIconSize) + BuffBar::IconSpacing;
    // With two icons the row's centre falls between them, half a step to either side.
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(bar->Icons()[0]->GetGameObject()).AnchoredPosition().x, -step * 0.5f);
    EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(bar->Icons()[1]->GetGameObject()).AnchoredPosition().x, step * 0.5f);
}

TEST_F(BuffBarTest, ARepeatedPushStackChangesAndACrashAddNoIcon) {
    auto charge = Held("Focus", BuffType::Charge, 1);
    Stack(*charge, 2);  // before any push: nothing to write into
    EXPECT_TRUE(bar->Icons().empty());
    Take(*charge);
    // A second push of the same instance finds its icon and adds none.
    Take(*charge);
    ASSERT_EQ(bar->Icons().size(), 1u);
    // A charge that fires resets to 0 and keeps its icon, empty.
    Stack(*charge, 0);
    EXPECT_EQ(Counts(), std::vector<std::string>{""});
    // A crash leaves the icon in place as well; it takes an end to remove it.
    creature.OnCrashBuff.Raise(*charge);
    EXPECT_EQ(bar->Icons().size(), 1u);
}

TEST_F(BuffBarTest, TheBarBindsOnceEvenWhenInitialisedAgain) {
    bar->Initialize(creature);
    Take(*Held("Might", BuffType::Stack, 1));
    EXPECT_EQ(bar->Icons().size(), 1u);
    // The icon count alone would not reveal a double binding, because a repeated push adds no
    // icon. The subscriber count does.
    EXPECT_EQ(creature.OnTakeBuff.SubscriberCount(), 1);
}

TEST(BuffBarRelease, DeathThenDestructionReleasesTheBarOnceAndTheCreatureDropsIt) {
    platform::engine::World world;
    domain::Creature creature;
    BarContext context;
    BuffBar& bar = world.CreateGameObject("BuffBar").AddComponent<BuffBar>();
    context.bar = &bar;
    creature.Construct(&context);
    (void)creature.RespawnBars();
    ASSERT_EQ(creature.BuffBar(), &bar);
    ASSERT_EQ(bar.BoundCreature(), &creature);
    auto buff = Held("Might", BuffType::Stack, 2);
    creature.OnTakeBuff.Raise(*buff, nullptr, &creature);
    ASSERT_EQ(bar.Icons().size(), 1u);
    // These references read null once their object is destroyed, which a raw pointer could not
    // tell.
    const platform::engine::Ref<BuffBar> barRef(&bar);
    const platform::engine::Ref<BuffBarIcon> iconRef(bar.Icons()[0]);

    creature.OnDeath.Raise(creature);
    // The bar counts as dead at once, but its object stays until the tick below, so it can still
    // be called here.
    EXPECT_FALSE(bar.IsAlive());
    EXPECT_EQ(creature.BuffBar(), nullptr);
    EXPECT_TRUE(bar.Icons().empty());
    EXPECT_EQ(creature.OnTakeBuff.SubscriberCount(), 0);
    EXPECT_EQ(creature.OnDestroy.SubscriberCount(), 0);
    // The destruction that follows finds nothing bound; the objects go at the frame's end.
    creature.OnDestroy.Raise(creature);
    // Showing a released bar must neither fail nor bring it back.
    bar.SetVisible(true);
    FrameTime frame;
    world.Tick(frame);
    EXPECT_EQ(barRef.Get(), nullptr);
    EXPECT_EQ(iconRef.Get(), nullptr);
}

TEST(BuffBarRelease, ABarDestroyedWithItsSceneLetsItsCreatureGo) {
    // Creature and context are declared outside the block so that they outlive the world, whose
    // end destroys the bar.
    domain::Creature creature;
    BarContext context;
    {
        platform::engine::World world;
        BuffBar& bar = world.CreateGameObject("BuffBar").AddComponent<BuffBar>();
        context.bar = &bar;
        creature.Construct(&context);
        (void)creature.RespawnBars();
        ASSERT_EQ(creature.BuffBar(), &bar);
    }
    // The bar has let go from its own side: the creature holds no pointer to it and its events no
    // longer reach it.
    EXPECT_EQ(creature.BuffBar(), nullptr);
    EXPECT_EQ(creature.OnTakeBuff.SubscriberCount(), 0);
}

}  // namespace
}  // namespace cb::ingame
