// The turn banner's text from the game's language table, in both languages.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ingame/hud/TurnBanner.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LocalizationFixture.h"

namespace cb::ingame {
namespace {

class TurnBannerTest : public text::testing::LocalizationTest {
protected:
    static std::string LanguageTable() {
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    platform::engine::World world;
};

// The banner at each turn, hidden again after each: the language table loaded once per test.
void ExpectTurns(platform::engine::World& world, std::initializer_list<std::pair<int32_t, const char*>> turns) {
    TurnBanner& banner = world.CreateGameObject("TurnBanner").AddComponent<TurnBanner>();
    EXPECT_FALSE(banner.IsShown());
    for (const auto& [turn, shown] : turns) {
        banner.Refresh(turn);
        EXPECT_TRUE(banner.IsShown());
        EXPECT_EQ(banner.ShownTurn(), turn);
        EXPECT_EQ(banner.Text()->Text(), shown);
    }
    banner.Hide();
    EXPECT_FALSE(banner.IsShown());
    EXPECT_EQ(banner.ShownTurn(), 0);
}

TEST_F(TurnBannerTest, ItShowsTheTurnInEnglishAndHidesWhenTheBattleEnds) {
    Load(LanguageTable(), Language::English);
    ExpectTurns(world, {{1, "Turn 1"}, {2, "Turn 2"}, {12, "Turn 12"}});
}

TEST_F(TurnBannerTest, ItShowsTheTurnInKorean) {
    Load(LanguageTable(), Language::Korean);
    ExpectTurns(world, {{1, "1턴"}, {3, "3턴"}});
}

}  // namespace
}  // namespace cb::ingame
