// The hero's stat panel: the value texts and which labels follow which stats.

#include <gtest/gtest.h>

#include "domain/creature/Creature.h"
#include "ingame/hud/PlayerStatView.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::ingame {
namespace {

TEST(PlayerStatViewText, TheNearestWholeNumberHalvesToEvenWithPercent) {
    struct Case {
        float value;
        bool percent;
        const char* shown;
    };
    for (const Case c : {Case{2.5f, false, "2"}, Case{3.5f, false, "4"}, Case{2.4f, false, "2"}, Case{2.6f, false, "3"},
                         Case{15.0f, true, "15%"}, Case{0.0f, false, "0"}, Case{-1.5f, false, "-2"}, Case{-0.5f, false, "0"},
                         Case{12.5f, true, "12%"}})
        EXPECT_EQ(PlayerStatView::FormatValue(c.value, c.percent), c.shown) << c.value;
}

class PlayerStatViewTest : public ::testing::Test {
protected:
    platform::ui::Label& NewLabel(const char* text) {
        platform::ui::Label& label = world.CreateGameObject("Label").AddComponent<platform::ui::Label>();
        label.SetText(text);
        return label;
    }
    domain::test::CombatBindings bindings;
    platform::engine::World world;
};

// Two bindings of one code: only the later label follows it; a code the hero lacks stays as laid
// out; every change of a mapped stat is written.
TEST_F(PlayerStatViewTest, TheMappedLabelsFollowTheHerosStats) {
    auto hero = domain::test::MakeCreature("hero");
    platform::ui::Label& firstAtk = NewLabel("-");
    platform::ui::Label& laterAtk = NewLabel("-");
    platform::ui::Label& hp = NewLabel("-");
    platform::ui::Label& missing = NewLabel("laid out");
    PlayerStatView& view = world.CreateGameObject("PlayerStatView").AddComponent<PlayerStatView>();
    view.SetBindings({{"Atk", &firstAtk}, {"Hp", &hp}, {"Atk", &laterAtk}, {"NoSuchStat", &missing}, {"", &NewLabel("-")}, {"Evas", nullptr}});
    EXPECT_EQ(view.LabelOf("Atk"), &laterAtk);
    EXPECT_EQ(view.LabelOf(""), nullptr);
    EXPECT_EQ(view.LabelOf("Evas"), nullptr);

    view.Bind(hero.get());
    EXPECT_EQ(laterAtk.Text(), "10");
    EXPECT_EQ(hp.Text(), "100");
    EXPECT_EQ(firstAtk.Text(), "-");
    EXPECT_EQ(missing.Text(), "laid out");

    hero->GetStats()->SetDefaultValue("Atk", 12.5f);
    EXPECT_EQ(laterAtk.Text(), "12");
    hero->GetStats()->SetDefaultValue("Atk", 13.5f);
    EXPECT_EQ(laterAtk.Text(), "14");
    EXPECT_EQ(firstAtk.Text(), "-");

    // Binding again follows once: a change is written by one subscription.
    view.Bind(hero.get());
    view.Bind(nullptr);
    hero->GetStats()->SetDefaultValue("Hp", 90);
    EXPECT_EQ(hp.Text(), "90");
}

}  // namespace
}  // namespace cb::ingame
