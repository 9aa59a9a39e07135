// The log popup's list: rows only for the entries on screen, following new entries only while the
// newest is shown, a rewritten line redrawn, and the empty label.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/creature/IBattleLogService.h"
#include "ingame/card/CardDescPresenter.h"
#include "ingame/hud/UILog.h"
#include "platform/base/FrameTime.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "tests/fixtures/InGameHudScene.h"

namespace cb::ingame {
namespace {

using domain::BattleLogCategory;
using domain::BattleLogEntryKind;
using domain::BattleLogStyle;

class UILogTest : public ::testing::Test {
protected:
    UILogTest() {
        platform::engine::GameObject& go = world.CreateGameObject("UILog");
        platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
        rect.SetSizeDelta({1080.0f, 2160.0f});
        popup = &go.AddComponent<UILog>();
        popup->Initialize();
    }
    void Line(const char* text) {
        texts.push_back(std::make_unique<std::string>(text));
        log.Add(BattleLogEntryKind::Line, BattleLogCategory::Damage, false, {{*texts.back(), nullptr, BattleLogStyle::None}});
    }
    void Frame() {
        FrameTime t;
        t.DeltaTime = t.UnscaledDeltaTime = 1.0f / 60.0f;
        world.Tick(t);
    }
    // The texts of the rows on screen, top first.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const platform::engine::GameObject* row : popup->ShownRows())
            out.push_back(row->GetComponentInChildren<platform::ui::Label>()->Text());
        return out;
    }

    platform::engine::World world;
    testfixtures::FixedLog log;
    std::vector<std::unique_ptr<std::string>> texts;
    UILog* popup = nullptr;
};

TEST_F(UILogTest, WithoutEntriesItSaysSoAndWithoutALogItStaysUnbound) {
    {
        log::LogCapture capture;
        popup->Bind(nullptr);
        EXPECT_EQ(capture.Count(log::Level::Error, "[UILog]"), 1);
    }
    popup->Bind(&log);
    EXPECT_TRUE(popup->IsEmptyShown());
    EXPECT_TRUE(popup->IsAtNewest());
    Line("first");
    EXPECT_FALSE(popup->IsEmptyShown());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first"}));
}

// Sixty lines: the list holds rows for the screenful only; it follows each new line while at the
// newest; scrolled back by the player it stays where it is as lines arrive.
TEST_F(UILogTest, ItFollowsTheNewestOnlyWhileTheNewestIsShown) {
    popup->Bind(&log);
    for (int i = 0; i < 60; ++i) Line(("line " + std::to_string(i)).c_str());
    Frame();
    std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), 30u) << "rows only for the entries on screen";
    EXPECT_EQ(shown.back(), "line 59");
    EXPECT_TRUE(popup->IsAtNewest());
    Line("line 60");
    Frame();
    EXPECT_EQ(Shown().back(), "line 60");

    // The player scrolls to the top.
    popup->Scroll()->SetContentAnchoredPosition({0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(popup->IsAtNewest());
    EXPECT_EQ(Shown().front(), "line 0");
    Line("line 61");
    Frame();
    EXPECT_EQ(Shown().front(), "line 0");
    EXPECT_EQ(popup->EntryCount(), 62u);
    // Back at the bottom it follows again.
    popup->ScrollToNewest();
    Frame();
    EXPECT_EQ(Shown().back(), "line 61");
}

// A line rewritten in place (a card use that received its damage) is redrawn where it stands.
TEST_F(UILogTest, ARewrittenLineIsRedrawn) {
    popup->Bind(&log);
    Line("Hero plays Strike");
    Line("Enemy1 acts");
    Frame();
    auto& first = *log.owned.front();
    std::vector<domain::BattleLogSegmentView> longer{{"Hero plays Strike: 6 damage", nullptr, BattleLogStyle::None}};
    first.Rewrite(std::move(longer));
    log.OnEntryChanged.Raise(first);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Hero plays Strike: 6 damage", "Enemy1 acts"}));
}

}  // namespace
}  // namespace cb::ingame

namespace cb::ingame {
namespace {

// A tap on a reference of a line hands its token on with an anchor over the tapped words; the
// keyword's bubble brings the clear layer whose tap (any hide of the bubbles) takes it away.
TEST_F(UILogTest, ATappedReferenceShowsItsDescriptionUntilTheBubblesHide) {
    popup->Bind(&log);
    const auto& keyword = log.Token(domain::BattleLogTokenKind::Keyword, "CKeyExhaust");
    texts.push_back(std::make_unique<std::string>("Hero plays "));
    texts.push_back(std::make_unique<std::string>("Exhaust"));
    log.Add(BattleLogEntryKind::Line, BattleLogCategory::CardUsed, false,
            {{*texts[0], nullptr, BattleLogStyle::None}, {*texts[1], &keyword, BattleLogStyle::None}});
    Frame();
    ASSERT_EQ(popup->ShownRows().size(), 1u);
    LogCell* cell = popup->ShownRows().front()->GetComponent<LogCell>();
    ASSERT_NE(cell, nullptr);
    platform::ui::Label& label = const_cast<platform::ui::Label&>(*cell->Label());
    const std::vector<platform::ui::Rect> rects = label.LinkRects("1");
    ASSERT_FALSE(rects.empty());
    const platform::ui::Rect& link = rects.front();

    // Beside the link nothing is tapped.
    EXPECT_FALSE(cell->TapAt({link.x - 40.0f, link.y + link.height * 0.5f}));
    EXPECT_FALSE(popup->IsDismissLayerShown());
    ASSERT_TRUE(cell->TapAt({link.x + link.width * 0.5f, link.y + link.height * 0.5f}));
    ASSERT_NE(cell->TokenAnchor(), nullptr);
    EXPECT_NEAR(cell->TokenAnchor()->GetRect().width, link.width, 1.0f);
    EXPECT_TRUE(popup->IsDismissLayerShown());
    CardDescPresenter::Hide();
    EXPECT_FALSE(popup->IsDismissLayerShown());
    CardDescPresenter::ResetStatics();
}

}  // namespace
}  // namespace cb::ingame
