// The stat row, the stat list cell and the grade row.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "domain/creature/StatDef.h"
#include "lobby/stats/StatRows.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "domain/calc/GameColor.h"
#include "tests/fixtures/render/WidgetScreen.h"
#include "ui/framework/UIWidgets.h"

namespace cb::lobby::test {
namespace {

// Every definition gets Id 1, so only the code name tells them apart. Callers must keep the
// returned pointer as long as they use the raw pointer or reference taken from it.
std::shared_ptr<const domain::StatDef> Stat(const char* code, const char* name, bool percent) {
    tables::StatRow row;
    row.Id = 1;
    row.CodeName = code;
    row.DisplayName = name;
    row.IsPercentType = percent;
    return std::make_shared<const domain::StatDef>(std::move(row));
}

TEST(StatViewTest, TheValueTextMarksBonusesAndPercentStats) {
    const auto crit = Stat("Crit", "Crit", true);
    const auto attack = Stat("Atk", "Attack", false);
    const struct {
        const domain::StatDef* Stat;
        int32_t Value;
        bool AsBonus;
        // The expected beginning of the text, not necessarily all of it.
        const char* Text;
    } rows[] = {
        {crit.get(), 5, true, "Crit +5%"},
        {crit.get(), -3, true, "Crit -3%"},  // the number carries its own sign
        {crit.get(), 0, true, "Crit +0%"},
        {attack.get(), 7, false, "Attack 7"},
        {attack.get(), 1500, true, "Attack +"},  // followed by the short unit form
    };
    for (const auto& row : rows) {
        const std::string text = StatView::Text(*row.Stat, row.Value, row.AsBonus);
        // The text is cut to the length of the expected prefix, so whatever follows is not
        // compared. The 1500 row needs this: only its first eight characters, "Attack +", are
        // fixed here. A text shorter than the prefix still fails.
        EXPECT_EQ(text.substr(0, std::string(row.Text).size()), row.Text) << row.Value;
    }
    // The prefix check alone would also accept the number written out in full, so that form is
    // ruled out separately.
    EXPECT_NE(StatView::Text(*attack, 1500, true), "Attack +1500") << "large values use the short unit notation";

    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("Stat");
    auto& icon = world.CreateGameObject("Icon", &go).AddComponent<platform::ui::Image>();
    auto& value = world.CreateGameObject("Value", &go).AddComponent<platform::ui::Label>();
    auto& view = go.AddComponent<StatView>();
    view.SetParts(&icon, &value, nullptr);
    view.Set(*crit, 5, true);
    EXPECT_EQ(value.Text(), "Crit +5%");
    // The sprite address is built from the stat, "Stat/" followed by Crit here, so the view needs
    // no picture passed in.
    EXPECT_EQ(icon.GetSprite().address, "Stat/Crit");
    view.PlayLevelUpFx();  // without an effect: nothing
}

class StatStructTest : public ::testing::Test {
protected:
    // The cell is never handed its parts, yet the tests expect text and sprite on these children,
    // so it finds them itself. They are created before the component, and their names should stay
    // as they are. The fixture's pointers follow the latest cell: a second call redirects them.
    StatStruct& Cell() {
        platform::engine::GameObject& go = world.CreateGameObject("Cell");
        platform::ui::RectTransform::Of(go);
        icon = &world.CreateGameObject("Icon", &go).AddComponent<platform::ui::Image>();
        name = &world.CreateGameObject("Name", &go).AddComponent<platform::ui::Label>();
        value = &world.CreateGameObject("Value", &go).AddComponent<platform::ui::Label>();
        return go.AddComponent<StatStruct>();
    }
    log::LogCapture logs;
    // Owns the objects behind the three pointers below, which are valid only while it lives and
    // null until Cell() has run.
    platform::engine::World world;
    platform::ui::Image* icon = nullptr;
    platform::ui::Label* name = nullptr;
    platform::ui::Label* value = nullptr;
};

TEST_F(StatStructTest, ACellShowsTheLobbyPlayersValueOrZeroOutsideALobby) {
    const auto crit = Stat("Crit", "Crit", true);
    const auto hp = Stat("Hp", "HP", false);
    StatStruct& cell = Cell();
    StatStructData data(crit);
    // This goes through the list's data wrapper, while the calls further down pass the definition
    // straight to Set; both ways must fill the same parts.
    cell.Setting(data);
    EXPECT_EQ(name->Text(), "Crit");
    // The expected text comes from the definition itself, so the percent format is not spelled out
    // a second time here.
    EXPECT_EQ(value->Text(), crit->ToValueString(0)) << "no lobby player data";
    EXPECT_EQ(icon->GetSprite().address, "Stat/Crit");

    const std::map<std::string, float> held = {{"Hp", 12345}};
    // The lambda refers to held, a local, while the cell lives in the fixture's world and outlasts
    // this body, so held must exist for as long as the cell asks for values. An empty result means
    // that the player lacks the stat.
    cell.SetStatValues([&](std::string_view code) -> std::optional<float> {
        // The map is keyed by std::string with the default ordering, which cannot search by
        // string_view, hence the conversion.
        const auto it = held.find(std::string(code));
        return it == held.end() ? std::nullopt : std::optional<float>(it->second);
    });
    cell.Set(*hp);
    EXPECT_EQ(value->Text(), hp->ToValueString(12345));
    // The line above uses the same formatter on both sides; this literal pins the digit grouping
    // itself.
    EXPECT_EQ(value->Text(), "12,345");
    // The cell is reused with the same lookup: Crit is not in held, so the 12,345 of the previous
    // stat must give way to zero.
    cell.Set(*crit);
    EXPECT_EQ(value->Text(), crit->ToValueString(0)) << "a stat the player lacks";
}

TEST(InfoVerticalGradeTest, LockedRowsShowTheMarkAndTheOffColoursAndAClickGivesTheIndex) {
    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("Row");
    // Puts the platform image on the child before its wrapper, because the row works with the
    // wrapper and the checks read the platform image back through Image().
    const auto image = [&](const char* n) -> ui::UIImage& {
        platform::engine::GameObject& child = world.CreateGameObject(n, &go);
        child.AddComponent<platform::ui::Image>();
        return child.AddComponent<ui::UIImage>();
    };
    // The same pairing for texts: the label first, then the wrapper whose Text() gives that label
    // back.
    const auto text = [&](const char* n) -> ui::UITextPro& {
        platform::engine::GameObject& child = world.CreateGameObject(n, &go);
        child.AddComponent<platform::ui::Label>();
        return child.AddComponent<ui::UITextPro>();
    };
    ui::UIImage& bg = image("Bg");
    ui::UIImage& grade = image("Grade");
    ui::UITextPro& level = text("Level");
    ui::UITextPro& script = text("Script");
    platform::engine::GameObject& lock = world.CreateGameObject("Lock", &go);
    platform::engine::GameObject& buttonObject = world.CreateGameObject("Button", &go);
    buttonObject.AddComponent<platform::ui::Image>();
    auto& button = buttonObject.AddComponent<ui::UIButton>();
    auto& row = go.AddComponent<InfoVerticalGrade>();
    // The parts have to be known before Set, which writes the texts, colours and lock state into
    // them.
    row.SetParts(&bg, &grade, &level, &script, &button, &lock);
    std::vector<int32_t> clicks;
    // The index 4 differs from the level 0 here and from the level 3 set later, so a click that
    // reported the level would be noticed.
    row.Set(4, text::Grade::S, 0, "Unlocks at level 10", true, [&](int32_t i) { clicks.push_back(i); });
    EXPECT_EQ(level.Text()->Text(), "") << "level 0 shows nothing";
    EXPECT_EQ(script.Text()->Text(), "Unlocks at level 10");
    EXPECT_TRUE(lock.ActiveSelf());
    EXPECT_EQ(bg.Image()->GetColor(), row.bgColorOff);
    EXPECT_EQ(script.Text()->GetColor(), row.scriptColorOff);
    // The grade badge keeps its grade's colour while the row is locked; only the background and
    // the script take the off colours.
    EXPECT_EQ(grade.Image()->GetColor(), *ui::ParseHexColor(domain::GameColor::GetColor(text::Grade::S)));
    // Set is not called again, so SetLock alone has to hide the mark and bring back both on
    // colours.
    row.SetLock(false);
    row.SetGradeLevel(3);
    EXPECT_FALSE(lock.ActiveSelf());
    EXPECT_EQ(bg.Image()->GetColor(), row.bgColorOn);
    EXPECT_EQ(script.Text()->GetColor(), platform::ui::Color::White());
    EXPECT_EQ(level.Text()->Text(), "3");
    // Called directly instead of tapping the button. The callback given to Set must have survived
    // SetLock and SetGradeLevel, and the single entry shows that nothing called it earlier.
    row.OnClick();
    EXPECT_EQ(clicks, (std::vector<int32_t>{4}));
}

}  // namespace
}  // namespace cb::lobby::test

namespace cb::lobby::test {
namespace {

TEST(StatRowsScreenTest, StatRowsAndALockedAndAnOpenGradeRowOnScreen) {
    platform::engine::World world;
    testfixtures::WidgetScreen screen(world, 720, 420);
    const auto crit = Stat("Crit", "Crit", true);
    const auto attack = Stat("Atk", "Attack", false);
    const struct {
        const domain::StatDef* Stat;
        int32_t Value;
        bool AsBonus;
    } rows[] = {{crit.get(), 5, true}, {attack.get(), 1500, false}};
    for (int i = 0; i < 2; ++i) {
        // Centres at y 150 and 80 with a height of 60 leave a gap of 10 between the two stat rows.
        platform::engine::GameObject& go = screen.Box("Stat", nullptr, {-170, 150.0f - 70.0f * static_cast<float>(i)}, {320, 60},
                                                      platform::ui::Color{1, 1, 1, 0.06f});
        auto& icon = screen.Box("Icon", &go, {-130, 0}, {48, 48}).AddComponent<platform::ui::Image>();
        auto& value = screen.Text("Value", &go, {40, 0}, {240, 48}, 30);
        auto& view = go.AddComponent<StatView>();
        view.SetParts(&icon, &value, nullptr);
        view.Set(*rows[i].Stat, rows[i].Value, rows[i].AsBonus);
    }
    for (int i = 0; i < 2; ++i) {
        // The upper row is open and the lower one locked, so one picture holds both looks.
        const bool locked = i == 1;
        // Centres at y -20 and -130 with a height of 96 leave a gap of 14, and the upper row's top
        // edge at 28 stays below the last stat row, which ends at 50.
        platform::engine::GameObject& go = screen.Box("Grade", nullptr, {0, -20.0f - 110.0f * static_cast<float>(i)}, {660, 96});
        const auto image = [&](const char* n, Vector2 at, Vector2 size) -> ui::UIImage& {
            platform::engine::GameObject& child = screen.Box(n, &go, at, size, platform::ui::Color::White());
            return child.AddComponent<ui::UIImage>();
        };
        const auto text = [&](const char* n, Vector2 at, Vector2 size) -> ui::UITextPro& {
            screen.Text(n, &go, at, size, 28);
            // The wrapper must sit on the object that was just made, which is found as the last
            // child of the row; nothing may be added to the row between these two lines.
            return go.Child(go.ChildCount() - 1)->AddComponent<ui::UITextPro>();
        };
        ui::UIImage& bg = image("Bg", {0, 0}, {660, 96});
        ui::UIImage& grade = image("Grade", {-280, 0}, {64, 64});
        ui::UITextPro& level = text("Level", {-280, 0}, {40, 40});
        ui::UITextPro& script = text("Script", {40, 0}, {520, 60});
        platform::engine::GameObject& lock = screen.Box("Lock", &go, {290, 0}, {40, 40}, platform::ui::Color{0.9f, 0.3f, 0.3f, 1});
        auto& row = go.AddComponent<InfoVerticalGrade>();
        // Both colours are set before Set, which picks one of them by the lock state; changed
        // afterwards, they would miss the picture.
        row.bgColorOn = {0.24f, 0.27f, 0.36f, 1};
        row.bgColorOff = {0.16f, 0.16f, 0.18f, 1};
        // A still picture needs no clicks, so the button is null here and the callback below is
        // empty.
        row.SetParts(&bg, &grade, &level, &script, nullptr, &lock);
        // The locked row has level 0, which leaves its level text blank, while the open row shows
        // 2.
        row.Set(i, locked ? text::Grade::SS : text::Grade::A, locked ? 0 : 2, locked ? "Unlocks at grade SS" : "Attack +10%", locked, {});
    }
    // Check answers with an empty string on a match, so on a failure the test prints what it
    // reported.
    EXPECT_EQ(screen.Check("stat_and_grade_rows", "tests/lobby/stats/golden"), "");
}

}  // namespace
}  // namespace cb::lobby::test
