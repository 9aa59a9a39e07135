// The battle log: battle events to log lines in both languages (the content's language table),
// the damage tallies of action lines, creature names, the template rules and the recording
// switch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "domain/ally/BuddyCreature.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/battlelog/BattleLog.h"
#include "domain/battlelog/BattleLogTemplate.h"
#include "domain/battlelog/BattleLogTokens.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/Player.h"
#include "domain/relic/Relics.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/NamedIcons.h"
#include "text/language/ExtensionLocalization.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

using Language = platform::localization::SystemLanguage;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The content's language table with the names of two test enemies added.
std::string LanguageTable() {
    auto table = nlohmann::ordered_json::parse(ReadFile(cb::testsupport::SourceDir() + "/content/text/language.json"));
    auto& rows = table["LocalizationTable"];
    rows.push_back({{"Key", "Test.Enemy.Goblin"}, {"ko-KR", "고블린"}, {"en-US", "Goblin"}});
    rows.push_back({{"Key", "Test.Enemy.Slime"}, {"ko-KR", "슬라임"}, {"en-US", "Slime"}});
    rows.push_back({{"Key", "Test.Divider.NameOnly"}, {"ko-KR", "{0}"}, {"en-US", "{0}"}});
    return table.dump();
}

// An enemy's move of fixed texts.
class Move final : public IEnemyAction {
public:
    Move() = default;
    Move(std::string title, std::string description) : title(std::move(title)), description(std::move(description)) {}
    void PerformProphesy(Creature&, IBattleContext*) override {}
    void PerformRemoveProphesy(Creature&, BattleSidesFacet*) override {}
    platform::async::Task<void> PerformExecuteAsync(Creature&, IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    void AppendBehaviors(std::vector<IEnemyAction*>& out) override { out.push_back(this); }
    core::IconSpritePtr GetIcon(IBattleContext*) const override { return icon; }
    std::string GetDisplayScript(Creature&, IBattleContext*) const override { return {}; }
    std::string DisplayName(IBattleContext*) const override { return title; }
    std::string Description(IBattleContext*) const override { return description; }
    core::IconSpritePtr icon;
    std::string title;
    std::string description;
};

TextResolver Localized() {
    return [](std::string_view key, std::string_view fallback) { return cb::text::LocalizeOrValue(key, fallback); };
}

class BattleLogTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        UseLanguage(Language::Korean);
    }
    void TearDown() override {
        objects.reset();
        LocalizationTest::TearDown();
    }

    // The battle's cast, built after the language so their names are in it.
    struct Objects {
        explicit Objects() {
            hero = std::make_unique<Player>();
            goblinA = MakeEnemy("Test.Enemy.Goblin");
            goblinB = MakeEnemy("Test.Enemy.Goblin");
            slime = MakeEnemy("Test.Enemy.Slime");
            nameless = MakeEnemy("");
            tables::BuddyRow buddyRow;
            buddyRow.CodeName = "Kitsu";
            buddyRow.DisplayName = "Kitsu";
            BuddyTexts texts;
            texts.Text = Localized();
            buddy = std::make_unique<BuddyCreature>();
            buddy->Initialize();
            auto setUp = buddy->InitializeBuddy(std::make_shared<const Buddy>(buddyRow, texts), hero.get());
            (void)setUp;
            strike = MakeCard("Strike", 101);
            bash = MakeCard("Bash", 103);
            weaken = MakeBuff("Weaken");
            stun = MakeBuff("Stun");
            barrier = MakeBuff("Barrier");
            tables::RelicsRow relicRow;
            relicRow.CodeName = "IronHeart";
            relicRow.DisplayName = "Iron Heart";
            ironHeart = std::make_unique<Relics>(relicRow);
            relicRow.CodeName = "ManaCrystal";
            manaCrystal = std::make_unique<Relics>(relicRow);
        }
        static std::unique_ptr<Enemy> MakeEnemy(const char* key) {
            auto enemy = std::make_unique<Enemy>();
            enemy->DisplayNameKey = key;
            return enemy;
        }
        static std::unique_ptr<Card> MakeCard(const char* code, int32_t id) {
            tables::CardRow row;
            row.Id = id;
            row.CardCode = code;
            row.DisplayName = code;
            return std::make_unique<Card>(row, std::vector<CardAbility>{}, Localized());
        }
        static std::unique_ptr<Buff> MakeBuff(const char* code) {
            tables::BuffRow row{};
            row.CodeName = code;
            row.DisplayName = code;
            return std::make_unique<Buff>(row, Localized());
        }
        test::CombatBindings bindings;
        std::unique_ptr<Player> hero;
        std::unique_ptr<Enemy> goblinA, goblinB, slime, nameless;
        std::unique_ptr<BuddyCreature> buddy;
        std::unique_ptr<Card> strike, bash;
        std::unique_ptr<Buff> weaken, stun, barrier;
        std::unique_ptr<Relics> ironHeart, manaCrystal;
    };

    // Plays battle (which makes its own log and answers its lines) in Korean, English, English
    // and Korean, then in English once replacements changed the English table's texts (loaded
    // again from the changed source): each must give its language's or the changed table's lines.
    void ExpectEachBattleInItsLanguageAndTable(const std::function<std::vector<std::string>()>& battle,
                                               const std::vector<std::string>& korean, const std::vector<std::string>& english,
                                               const std::vector<std::pair<std::string, std::string>>& replacements,
                                               const std::vector<std::string>& afterReplacing) {
        for (const Language lang : {Language::Korean, Language::English, Language::English, Language::Korean}) {
            UseLanguage(lang);
            EXPECT_EQ(battle(), lang == Language::Korean ? korean : english) << (lang == Language::Korean ? "Korean" : "English");
        }
        std::string table = LanguageTable();
        for (const auto& [from, to] : replacements) {
            ASSERT_NE(table.find(from), std::string::npos) << from;
            table.replace(table.find(from), from.size(), to);
        }
        UseLanguage(Language::English);
        EXPECT_EQ(battle(), english);
        objects.reset();
        text::LocalizationManager::ResetStatics();
        system.ReleaseTable("LocalizationTable", "en-US");  // loaded again from the new source
        Load(table, Language::English);
        objects = std::make_unique<Objects>();
        EXPECT_EQ(battle(), afterReplacing) << "after the table changed";
    }

    void UseLanguage(Language language) {
        objects.reset();
        if (text::LocalizationManager::IsInitialized()) {
            ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(language)).Ok());
        } else {
            Load(LanguageTable(), language);
        }
        objects = std::make_unique<Objects>();
        log = std::make_unique<BattleLog>();
        log->ResetForBattle();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& entry : log->Entries()) lines.push_back(entry->Text());
        return lines;
    }
    Objects& o() { return *objects; }
    // One scripted battle, recorded in each language.
    void PlayBattle() {
        BattleLog& log = *this->log;
        Objects& o = *objects;
        log.RecordDivider(cb::text::Localize("Code.BattleLog.BattleStart"));
        log.RecordCardUsed(o.hero.get(), o.strike.get());
        log.RecordDamage(*o.hero, *o.slime, o.strike.get(), 6);
        log.RecordBuffApplied(o.slime.get(), o.weaken.get());
        o.stun->Internal_SetStack(3);
        log.RecordBuffApplied(o.goblinA.get(), o.stun.get());
        log.RecordShieldGained(*o.hero, 5);
        log.RecordHeal(*o.buddy, 12);
        log.RecordEnemyAction(*o.goblinA, nullptr, "Club", "");
        log.RecordDamage(*o.goblinA, *o.hero, nullptr, 7);
        log.RecordActionSkipped(o.slime.get(), o.stun.get());
        log.RecordBuffEnded(*o.slime, *o.weaken);
        log.RecordBuffBlocked(*o.hero, *o.weaken, *o.barrier);
        log.RecordRelicTriggered(o.ironHeart.get());
        log.RecordCardDiscarded(o.bash.get(), true);
        log.RecordRevive(o.buddy.get(), 30);
        log.RecordDeath(*o.slime);
    }

    std::unique_ptr<Objects> objects;
    std::unique_ptr<BattleLog> log;
};

// Every key of a battle log line written anywhere in the game (the log's own, the dividers its
// callers write) has its text in both languages of the shipped table, so no line shows a key.
TEST(BattleLogKeys, EveryKeyTheGameLogsHasItsTextInEveryLanguage) {
    std::set<std::string> keys;
    const std::regex literal(R"re("(Code\.BattleLog\.[A-Za-z0-9]+|Code\.Dungeon\.Wave)")re");
    for (const auto& file : std::filesystem::recursive_directory_iterator(cb::testsupport::SourceDir() + "/src")) {
        const auto extension = file.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = ReadFile(file.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) keys.insert((*it)[1]);
    }
    ASSERT_GE(keys.size(), 38u) << "the log's own keys and its dividers";
    const auto table = nlohmann::json::parse(ReadFile(cb::testsupport::SourceDir() + "/content/text/language.json"));
    std::map<std::string, nlohmann::json> rows;
    for (const auto& row : table["LocalizationTable"]) rows[row.value("Key", "")] = row;
    for (const std::string& key : keys) {
        const auto row = rows.find(key);
        ASSERT_NE(row, rows.end()) << key << " is not in the language table";
        for (const char* locale : {"ko-KR", "en-US"}) EXPECT_FALSE(row->second.value(locale, "").empty()) << key << " " << locale;
    }
}

TEST_F(BattleLogTest, BattleEventsToLogLinesInBothLanguages) {
    struct Case {
        Language Lang;
        std::vector<std::string> Expected;
    } cases[] = {
        {Language::Korean,
         {"전투 시작", "플레이어의 타격 사용: 슬라임에게 6 피해 (남은 체력 0)", "슬라임에게 약화를 부여했습니다.", "고블린에게 기절 3중첩을 부여했습니다.",
          "플레이어가 방어도 5를 얻었습니다.", "키츠가 체력을 12 회복했습니다.", "고블린의 Club: 플레이어에게 7 피해 (남은 체력 0)",
          "슬라임은 기절 때문에 행동하지 못했습니다.", "슬라임의 약화가 끝났습니다.", "플레이어의 방벽이 약화를 막았습니다.", "강철 심장 발동",
          "턴 종료: 강타를 버렸습니다.", "키츠가 체력 30으로 되살아났습니다.", "슬라임이 쓰러졌습니다."}},
        {Language::English,
         {"Battle start", "Player used Strike: 6 damage to Slime (0 HP left).", "Applied Weak to Slime.", "Applied Stun x3 to Goblin.",
          "Player gained 5 shield.", "Kitsu recovered 12 HP.", "Goblin uses Club: 7 damage to Player (0 HP left).", "Slime could not act because of Stun.",
          "Weak on Slime ended.", "Player's Barrier blocked Weak.", "Iron Heart triggered.", "Turn end: discarded Bash.",
          "Kitsu revived with 30 HP.", "Slime fell."}},
    };
    for (const auto& c : cases) {
        UseLanguage(c.Lang);
        PlayBattle();
        EXPECT_EQ(Lines(), c.Expected) << (c.Lang == Language::Korean ? "Korean" : "English");
    }
}

// A hit's line says where it left its target: the HP after the target's last hit (a tally shows
// each target's own, a fraction rounded), and who played the card.
TEST_F(BattleLogTest, DamageLinesShowTheHpEachTargetHasLeftAndWhoPlayedTheCard) {
    UseLanguage(Language::English);
    o().buddy->SetCurrentHp(180);
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    const BattleLogEntry& line = *log->Entries().back();
    log->RecordDamage(*o().hero, *o().buddy, o().strike.get(), 5);
    EXPECT_EQ(line.Text(), "Player used Strike: 5 damage to Kitsu (180 HP left).");
    o().buddy->SetCurrentHp(150.6f);
    log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 7);
    log->RecordDamage(*o().hero, *o().buddy, o().strike.get(), 4);
    EXPECT_EQ(line.Text(), "Player used Strike: 9 damage to Kitsu (151 HP left), 7 to Slime (0 HP left).");
    o().buddy->SetCurrentHp(42);
    log->RecordDamage(*o().goblinB, *o().buddy, nullptr, 8);
    EXPECT_EQ(log->Entries().back()->Text(), "Kitsu took 8 damage (42 HP left).");
    log->RecordCardUsed(o().buddy.get(), o().bash.get());
    EXPECT_EQ(log->Entries().back()->Text(), "Kitsu used Bash.");
}

// A card line's first hit names its target and its caster as the hit finds them, whoever cast
// the card: the player (named on a line before or not), a buddy, a nameless enemy (numbered when
// the line opened, before the target it hit) or a caster removed since the card was played.
TEST_F(BattleLogTest, ACardLinesFirstHitNamesItsTargetThenItsCasterWhoeverCastIt) {
    UseLanguage(Language::English);
    enum class Caster { Player, PlayerNamedBefore, Buddy, NamelessEnemy, Removed };
    const struct Case {
        Caster Who;
        const char* Expected;
    } cases[] = {
        {Caster::Player, "Player used Strike: 3 damage to Enemy 1 (0 HP left)."},
        {Caster::PlayerNamedBefore, "Player used Strike: 3 damage to Enemy 1 (0 HP left)."},
        {Caster::Buddy, "Kitsu used Strike: 3 damage to Enemy 1 (0 HP left)."},
        {Caster::NamelessEnemy, "Enemy 1 used Strike: 3 damage to Enemy 2 (0 HP left)."},
        {Caster::Removed, "Someone used Strike: 3 damage to Enemy 2 (0 HP left)."},
    };
    for (const Case& c : cases) {
        UseLanguage(Language::English);
        auto nameless = Objects::MakeEnemy("");
        auto caster = Objects::MakeEnemy("");
        Creature* who = c.Who == Caster::Buddy ? static_cast<Creature*>(o().buddy.get())
                        : c.Who == Caster::NamelessEnemy || c.Who == Caster::Removed ? static_cast<Creature*>(caster.get())
                                                                                     : o().hero.get();
        if (c.Who == Caster::PlayerNamedBefore) log->RecordShieldGained(*o().hero, 1);
        log->RecordCardUsed(who, o().strike.get());
        const BattleLogEntry& line = *log->Entries().back();
        if (c.Who == Caster::Removed) caster.reset();
        log->RecordDamage(*o().hero, *o().nameless, o().strike.get(), 3);
        EXPECT_EQ(line.Key(), "Code.BattleLog.CardUsedDamage1") << c.Expected;
        EXPECT_EQ(line.Text(), c.Expected);
        log->RecordDamage(*o().hero, *o().nameless, o().strike.get(), 2);
        EXPECT_EQ(line.Text(), std::string(c.Expected).replace(std::string_view(c.Expected).find('3'), 1, "5")) << "the same target again";
        EXPECT_EQ(line.Version, 3);
    }
}

// The enemy named last is known again only while it is the same enemy: one made where it was,
// and the same one in the next battle, are named afresh.
TEST_F(BattleLogTest, AnEnemyMadeWhereTheOneNamedLastWasIsNamedAsItself) {
    UseLanguage(Language::English);
    auto storage = Objects::MakeEnemy("Test.Enemy.Goblin");
    Enemy* at = storage.get();
    EXPECT_EQ(log->NameOf(at), "Goblin");
    EXPECT_EQ(log->NameOf(o().hero.get()), "Player");
    EXPECT_EQ(log->NameOf(at), "Goblin");
    at->Destroy();
    std::destroy_at(at);
    std::construct_at(at);
    at->DisplayNameKey = "";
    EXPECT_EQ(log->NameOf(at), "Enemy 1") << "a new enemy at the same address";
    at->DisplayNameKey = "Test.Enemy.Slime";
    EXPECT_EQ(log->NameOf(at), "Slime") << "its key changed";
    EXPECT_EQ(log->NameOf(o().slime.get()), "Slime 2");
    EXPECT_EQ(log->NameOf(at), "Slime 1") << "its group grew";
    log->ResetForBattle();
    EXPECT_EQ(log->NameOf(at), "Slime") << "a new battle numbers afresh";
    EXPECT_EQ(log->NameOf(at), "Slime");
}

// A card line's first hit names its target as it is named now, also when the target is the
// enemy named last: after a change of language or of its key it is named afresh.
TEST_F(BattleLogTest, ACardLinesFirstHitNamesTheEnemyNamedLastAsItIsNow) {
    const struct Case {
        const char* What;
        std::function<void(Enemy&)> Change;
        const char* Name;
    } cases[] = {
        {"nothing changed", [](Enemy&) {}, "Goblin"},
        {"the language changed",
         [this](Enemy&) { ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok()); }, "고블린"},
        {"its key changed", [](Enemy& enemy) { enemy.DisplayNameKey = "Test.Enemy.Slime"; }, "Slime"},
        {"its key was cleared", [](Enemy& enemy) { enemy.DisplayNameKey = ""; }, "Enemy 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        UseLanguage(Language::English);
        Enemy& goblin = *o().goblinA;
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, goblin, o().strike.get(), 3);
        ASSERT_EQ(log->Entries().back()->Text(), "Player used Strike: 3 damage to Goblin (0 HP left).");
        c.Change(goblin);
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, goblin, o().strike.get(), 4);
        const std::string text = log->Entries().back()->Text();
        EXPECT_NE(text.find(c.Name), std::string::npos) << text;
        if (std::string_view(c.Name) != "Goblin") {
            EXPECT_EQ(text.find("Goblin"), std::string::npos) << text;
        }
        EXPECT_EQ(log->NameOf(&goblin), c.Name);
    }
}

// The HP left a hit shows is the target's HP rounded half away from zero, never below 0: halves
// round up (not to even), and a value just under a half rounds down. (Neighbouring cases are far
// apart: a creature ignores a change of HP too small to tell; below 1 it is dead, at 0.)
TEST_F(BattleLogTest, TheHpLeftShownIsRoundedHalfAwayFromZero) {
    UseLanguage(Language::English);
    const struct Case {
        float Hp;
        const char* Shown;
    } cases[] = {{150.5f, "151"}, {3.4999998f, "3"}, {150.49998f, "150"}, {1.5f, "2"},
                 {179.99f, "180"}, {2.5f, "3"},      {99.5f, "100"},      {1.0f, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Hp);
        o().buddy->SetCurrentHp(c.Hp);
        ASSERT_EQ(o().buddy->CurrentHp(), c.Hp);
        log->RecordDamage(*o().goblinA, *o().buddy, nullptr, 3);
        EXPECT_EQ(log->Entries().back()->Text(), std::string("Kitsu took 3 damage (") + c.Shown + " HP left).");
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, *o().buddy, o().strike.get(), 2);
        EXPECT_EQ(log->Entries().back()->Text(), std::string("Player used Strike: 2 damage to Kitsu (") + c.Shown + " HP left).");
    }
}

// A line keeps the key it was made from whatever the language it reads in, so a record of the
// battle that must not depend on the language (a simulation's hash) can read it; a keyed divider
// keeps its key, a plain divider its title.
TEST_F(BattleLogTest, EveryLineKeepsItsKeyWhateverTheLanguage) {
    const std::vector<std::string> expected = {
        "전투 시작", "Code.BattleLog.TurnStart", "Code.BattleLog.EnemyTurn", "Code.BattleLog.CardUsedDamage1",
        "Code.BattleLog.BuffAppliedOnce", "Code.BattleLog.BuffApplied", "Code.BattleLog.ShieldGained", "Code.BattleLog.Healed",
        "Code.BattleLog.EnemyActionDamage1", "Code.BattleLog.ActionSkippedBy", "Code.BattleLog.BuffEnded", "Code.BattleLog.BuffBlocked",
        "Code.BattleLog.RelicTriggered", "Code.BattleLog.CardDiscardedTurnEnd", "Code.BattleLog.Revive", "Code.BattleLog.Death"};
    std::vector<std::string> texts;
    for (const Language language : {Language::Korean, Language::English}) {
        UseLanguage(language);
        log->RecordDivider("전투 시작");
        const core::FormatArg turn[] = {int64_t{2}};
        log->RecordDividerOf("Code.BattleLog.TurnStart", turn);
        log->RecordDividerOf("Code.BattleLog.EnemyTurn", {});
        Objects& o = *objects;
        log->RecordCardUsed(o.hero.get(), o.strike.get());
        log->RecordDamage(*o.hero, *o.slime, o.strike.get(), 6);
        log->RecordBuffApplied(o.slime.get(), o.weaken.get());
        o.stun->Internal_SetStack(3);
        log->RecordBuffApplied(o.goblinA.get(), o.stun.get());
        log->RecordShieldGained(*o.hero, 5);
        log->RecordHeal(*o.buddy, 12);
        log->RecordEnemyAction(*o.goblinA, nullptr, "Club", "");
        log->RecordDamage(*o.goblinA, *o.hero, nullptr, 7);
        log->RecordActionSkipped(o.slime.get(), o.stun.get());
        log->RecordBuffEnded(*o.slime, *o.weaken);
        log->RecordBuffBlocked(*o.hero, *o.weaken, *o.barrier);
        log->RecordRelicTriggered(o.ironHeart.get());
        log->RecordCardDiscarded(o.bash.get(), true);
        log->RecordRevive(o.buddy.get(), 30);
        log->RecordDeath(*o.slime);
        std::vector<std::string> keys;
        for (const auto& entry : log->Entries()) keys.emplace_back(entry->Key());
        EXPECT_EQ(keys, expected) << (language == Language::Korean ? "Korean" : "English");
        texts.push_back(log->Entries()[1]->Text() + " / " + log->Entries()[3]->Text());
    }
    // The texts are the languages' own.
    EXPECT_EQ(texts, (std::vector<std::string>{"2턴 시작 / 플레이어의 타격 사용: 슬라임에게 6 피해 (남은 체력 0)", "Turn 2 begins / Player used Strike: 6 damage to Slime (0 HP left)."}));
}

// A keyed divider keeps its key as given when recorded, whatever the buffer it was given from
// holds later (a key given again from the same place, another key there) and after the language
// changed under the log.
TEST_F(BattleLogTest, ADividerKeepsTheKeyItWasGivenWhateverItsSourceHoldsLater) {
    std::string key;
    key.reserve(64);  // every key below is given from the same address
    const auto divider = [&](const char* given, std::vector<core::FormatArg> args) {
        key.assign(given);
        log->RecordDividerOf(key, args);
    };
    divider("Code.BattleLog.TurnEnd", {3});
    divider("Code.BattleLog.EnemyTurn", {});
    divider("Code.BattleLog.TurnEnd", {4});
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    divider("Code.BattleLog.BattleStart", {});
    divider("Code.BattleLog.TurnEnd", {5});
    key.assign("Code.BattleLog.Nothing.Like.It");
    std::vector<std::string> keys;
    for (const auto* entry : log->Entries()) keys.emplace_back(entry->Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Code.BattleLog.TurnEnd", "Code.BattleLog.EnemyTurn", "Code.BattleLog.TurnEnd",
                                              "Code.BattleLog.BattleStart", "Code.BattleLog.TurnEnd"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"3턴 종료", "적의 차례", "4턴 종료", "Battle start", "Turn 5 ends"}));
}

// The token of a line's first segment that has one.
const BattleLogToken* TokenOf(const BattleLogEntry& entry) {
    for (const auto& segment : entry.Segments())
        if (segment.Token) return segment.Token;
    return nullptr;
}

// Every token of a line, in segment order.
std::vector<BattleLogToken> TokensOf(const BattleLogEntry& entry) {
    std::vector<BattleLogToken> tokens;
    for (const auto& segment : entry.Segments())
        if (segment.Token) tokens.push_back(*segment.Token);
    return tokens;
}

// A card line of one hit reads alike whenever it is read (while open, once the next line closed
// it, once recording stopped, after the language changed): the card's token on its name, the
// damage styled as a value, the HP left and the names plain.
TEST_F(BattleLogTest, ACardLineOfOneHitReadsAlikeOpenOrClosed) {
    struct Segment {
        std::string Text;
        BattleLogStyle Style;
        const Card* Source;
        bool operator==(const Segment&) const = default;
    };
    const auto segmentsOf = [](const BattleLogEntry& entry) {
        std::vector<Segment> out;
        for (const auto& segment : entry.Segments())
            out.push_back({std::string(segment.Text), segment.Style, segment.Token ? segment.Token->SourceCard : nullptr});
        return out;
    };
    const struct Case {
        const char* What;
        std::function<void()> Then;
    } cases[] = {
        {"read while open", [] {}},
        {"closed by the next card's line", [this] { log->RecordCardUsed(o().hero.get(), o().bash.get()); }},
        {"closed by a divider", [this] { log->RecordDivider("Turn end"); }},
        {"closed as recording stopped", [this] { log->StopRecording(); }},
        {"closed, then the language changed",
         [this] {
             log->RecordDivider("Turn end");
             ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        UseLanguage(Language::English);
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 7);
        const BattleLogEntry& line = *log->Entries()[0];
        c.Then();
        EXPECT_EQ(line.Key(), "Code.BattleLog.CardUsedDamage1");
        const BattleLogStyle none = BattleLogStyle::None;
        EXPECT_EQ(segmentsOf(line), (std::vector<Segment>{{"Player", none, nullptr},
                                                           {" used ", none, nullptr},
                                                           {"Strike", none, o().strike.get()},
                                                           {": ", none, nullptr},
                                                           {"7", BattleLogStyle::Value, nullptr},
                                                           {" damage to ", none, nullptr},
                                                           {"Goblin", none, nullptr},
                                                           {" (", none, nullptr},
                                                           {"0", none, nullptr},
                                                           {" HP left).", none, nullptr}}));
        EXPECT_EQ(line.Version, 2);
    }
}

// A line's argument slots are reused line after line: a token written over one that held a
// relic's, a card's or another buff's is exactly the token made fresh.
TEST_F(BattleLogTest, ArgumentTokensMatchFreshTokensWhateverTheirSlotsHeldBefore) {
    UseLanguage(Language::English);
    log->RecordRelicTriggered(o().ironHeart.get());
    log->RecordCardDiscarded(o().bash.get(), false);
    log->RecordHandSelectStart(o().strike.get());
    log->RecordBuffBlocked(*o().hero, *o().weaken, *o().barrier);
    log->RecordBuffEnded(*o().slime, *o().stun);
    log->RecordCardDiscarded(o().strike.get(), true);
    const auto& entries = log->Entries();
    ASSERT_EQ(entries.size(), 6u);
    const std::vector<std::vector<BattleLogToken>> expected = {
        {BattleLogTokens::ForRelic(*o().ironHeart)},
        {BattleLogTokens::ForCard(*o().bash)},
        {BattleLogTokens::ForCard(*o().strike)},
        {BattleLogTokens::ForBuff(*o().barrier), BattleLogTokens::ForBuff(*o().weaken)},
        {BattleLogTokens::ForBuff(*o().stun)},
        {BattleLogTokens::ForCard(*o().strike)},
    };
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(TokensOf(*entries[i]), expected[i]) << "line " << i;
    // The fresh forms themselves: a buff's token names no card, a card's names its card.
    EXPECT_EQ(expected[4][0].Kind, BattleLogTokenKind::Buff);
    EXPECT_EQ(expected[4][0].Code, "Stun");
    EXPECT_EQ(expected[4][0].SourceCard, nullptr);
    EXPECT_EQ(expected[1][0].Kind, BattleLogTokenKind::Card);
    EXPECT_EQ(expected[1][0].Code, "Bash");
    EXPECT_EQ(expected[1][0].SourceCard, o().bash.get());
}

// A card named battle after battle, by the same log or by the thread's next one, and a card made
// later where it was (another card, or one of its code under another name), each read with its
// own name and the card's fresh token, and a line of the battle before keeps its own.
TEST_F(BattleLogTest, ACardNamedBattleAfterBattleReadsWithItsOwnNameAndTokenWhateverLayThereBefore) {
    UseLanguage(Language::English);
    auto storage = Objects::MakeCard("Strike", 101);
    Card* at = storage.get();
    const auto remake = [&](const char* code, const char* name) {
        tables::CardRow row;
        row.Id = 103;
        row.CardCode = code;
        row.DisplayName = name;
        std::destroy_at(at);
        std::construct_at(at, row, std::vector<CardAbility>{}, Localized());
    };
    enum class Then { SameLog, NextLog, OtherCard, RenamedCard };
    const struct Step {
        Then How;
        const char* Expected;
    } steps[] = {
        {Then::SameLog, "Discarded Strike."},       {Then::NextLog, "Discarded Strike."},
        {Then::OtherCard, "Discarded Heavy Bash."}, {Then::SameLog, "Discarded Heavy Bash."},
        {Then::RenamedCard, "Discarded Light Bash."}, {Then::NextLog, "Discarded Light Bash."},
    };
    log->RecordCardDiscarded(at, false);
    EXPECT_EQ(log->Entries().back()->Text(), "Discarded Strike.");
    for (const Step& step : steps) {
        if (step.How == Then::NextLog) {
            log.reset();
            log = std::make_unique<BattleLog>();
        }
        // A code the table has no name for: the card is named by its row.
        if (step.How == Then::OtherCard) remake("Unlisted", "Heavy Bash");
        if (step.How == Then::RenamedCard) remake("Unlisted", "Light Bash");
        log->ResetForBattle();
        log->RecordCardDiscarded(at, false);
        log->RecordHandCardPicked(at);
        ASSERT_EQ(log->Entries().size(), 2u);
        EXPECT_EQ(log->Entries()[0]->Text(), step.Expected);
        for (const auto& entry : log->Entries()) EXPECT_EQ(TokensOf(*entry), std::vector<BattleLogToken>{BattleLogTokens::ForCard(*at)}) << step.Expected;
    }
    // A line recorded before another card is made where its card was keeps the name it was recorded with.
    log->RecordCardDiscarded(at, true);
    remake("Strike", "Strike");
    log->RecordCardDiscarded(at, true);
    EXPECT_EQ(log->Entries()[2]->Text(), "Turn end: discarded Light Bash.");
    EXPECT_EQ(log->Entries()[3]->Text(), "Turn end: discarded Strike.");
}

// A buff named on line after line (applied, ended, blocking, blocked), with another buff of its
// code but of another name between, gives each line that buff's fresh token and its own name,
// in this battle and in the next, whose token storage is reused.
TEST_F(BattleLogTest, EachBuffArgumentCarriesItsBuffsTokenAndNameBattleAfterBattle) {
    UseLanguage(Language::English);
    tables::BuffRow row{};
    row.CodeName = "Weaken";
    row.DisplayName = "Feeble";
    const Buff feeble(row, [](std::string_view, std::string_view fallback) { return std::string(fallback); });
    ASSERT_NE(feeble.DisplayName(), o().weaken->DisplayName());
    for (int battle = 0; battle < 2; ++battle) {
        if (battle > 0) log->ResetForBattle();
        log->RecordBuffApplied(o().hero.get(), o().weaken.get());
        log->RecordBuffEnded(*o().slime, feeble);
        log->RecordBuffBlocked(*o().hero, *o().weaken, *o().barrier);
        log->RecordBuffEnded(*o().slime, *o().weaken);
        log->RecordBuffApplied(o().slime.get(), &feeble);
        const auto& entries = log->Entries();
        ASSERT_EQ(entries.size(), 5u) << "battle " << battle;
        const BattleLogToken weaken = BattleLogTokens::ForBuff(*o().weaken);
        const std::vector<std::vector<BattleLogToken>> expected = {
            {weaken}, {weaken}, {BattleLogTokens::ForBuff(*o().barrier), weaken}, {weaken}, {weaken},
        };
        const std::vector<std::string> lines = Lines();
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(TokensOf(*entries[i]), expected[i]) << "battle " << battle << " line " << i;
            const std::string& name = i == 1 || i == 4 ? feeble.DisplayName() : o().weaken->DisplayName();
            EXPECT_NE(lines[i].find(name), std::string::npos) << "battle " << battle << " line " << i << ": " << lines[i];
        }
        EXPECT_EQ(lines[1].find(o().weaken->DisplayName()), std::string::npos) << lines[1];
    }
}

// Enemies repeat their moves; each action line's token is the move's fresh token whether the
// move came right before (by this enemy or another), differs in one field, or follows another
// kind of token.
TEST_F(BattleLogTest, EnemyActionTokensMatchTheMovesFreshTokenWhenMovesRepeat) {
    UseLanguage(Language::English);
    const core::IconSpritePtr claw = std::make_shared<testfixtures::NamedIcon>("claw");
    const core::IconSpritePtr otherClaw = std::make_shared<testfixtures::NamedIcon>("claw");
    Enemy& slime = *o().slime;
    Enemy& goblin = *o().goblinA;
    struct Move {
        Enemy* Actor;
        core::IconSpritePtr Icon;
        const char* Title;
        const char* Description;
        bool AfterABuffLine;
    };
    const std::vector<Move> moves = {
        {&slime, claw, "Scratch", "Deals 3", false},
        {&goblin, claw, "Scratch", "Deals 3", false},      // the same move by another enemy
        {&slime, claw, "Scratch", "Deals 3", true},        // after another kind of token
        {&slime, otherClaw, "Scratch", "Deals 3", false},  // another icon of the same name
        {&slime, otherClaw, "Scratch", "Deals 4", false},  // another description
        {&slime, otherClaw, "Scratch", "", false},         // none
        {&slime, otherClaw, "Lunge", "", false},           // another title
        {&slime, nullptr, "Lunge", "", false},             // no icon
    };
    std::vector<std::string> expectedLines;
    for (const Move& move : moves) {
        if (move.AfterABuffLine) {
            log->RecordBuffEnded(goblin, *o().stun);
            expectedLines.push_back("Stun on Goblin ended.");
        }
        log->RecordEnemyAction(*move.Actor, move.Icon, move.Title, move.Description);
        expectedLines.push_back(std::string(move.Actor == &slime ? "Slime" : "Goblin") + " uses " + move.Title + ".");
    }
    EXPECT_EQ(Lines(), expectedLines);
    size_t line = 0;
    for (const Move& move : moves) {
        if (move.AfterABuffLine) ++line;
        const BattleLogToken* token = TokenOf(*log->Entries()[line]);
        ASSERT_NE(token, nullptr) << "line " << line;
        EXPECT_EQ(*token, BattleLogToken::ForEnemyAction(move.Icon, move.Title, move.Description)) << "line " << line;
        EXPECT_EQ(token->ActionIcon.get(), move.Icon.get()) << "line " << line;
        ++line;
    }
}

// An enemy's move recorded from the action (its texts written over the log's kept ones) reads as
// the action's texts recorded directly, whatever the move before it left in the kept texts; the
// interface's own form records what the action says.
TEST_F(BattleLogTest, EnemyActionsRecordedFromTheActionReadAsTheirTextsRecordedDirectly) {
    class Moves final : public IBattleLogService {
    public:
        void RecordEnemyAction(Creature&, const core::IconSpritePtr& icon, std::string_view title, std::string_view description) override {
            seen.push_back(BattleLogToken::ForEnemyAction(icon, std::string(title), std::string(description)));
        }
        void RecordDamage(Creature&, Creature&, const IDamageCard*, int32_t) override {}
        void RecordShieldGained(Creature&, int32_t) override {}
        void RecordHeal(Creature&, int32_t) override {}
        void RecordDeath(Creature&) override {}
        std::vector<BattleLogToken> seen;
    };
    UseLanguage(Language::English);
    const core::IconSpritePtr claw = std::make_shared<testfixtures::NamedIcon>("claw");
    struct Step {
        core::IconSpritePtr Icon;
        const char* Title;
        const char* Description;
    };
    const std::vector<Step> steps = {
        {claw, "A title too long for a short string's own storage", "A description as long, or longer, than the title"},
        {claw, "Bite", ""},  // shorter texts over the longer ones kept
        {nullptr, "Bite", "Deals 3"},
        {claw, "", "Deals 3"},  // no title: no line
        {claw, "A title too long for a short string's own storage", "A description as long, or longer, than the title"},
    };
    BattleLog direct;
    direct.ResetForBattle();
    Moves moves;
    Move move;
    for (const Step& step : steps) {
        move.icon = step.Icon;
        move.title = step.Title;
        move.description = step.Description;
        log->RecordEnemyActionOf(*o().slime, move, nullptr);
        direct.RecordEnemyAction(*o().slime, step.Icon, step.Title, step.Description);
        moves.RecordEnemyActionOf(*o().slime, move, nullptr);
    }
    ASSERT_EQ(log->Entries().size(), steps.size() - 1);
    ASSERT_EQ(direct.Entries().size(), log->Entries().size());
    for (size_t i = 0; i < log->Entries().size(); ++i) {
        EXPECT_EQ(log->Entries()[i]->Text(), direct.Entries()[i]->Text()) << "line " << i;
        const BattleLogToken* token = TokenOf(*log->Entries()[i]);
        ASSERT_NE(token, nullptr) << "line " << i;
        EXPECT_EQ(*token, *TokenOf(*direct.Entries()[i])) << "line " << i;
    }
    EXPECT_EQ(log->Entries()[1]->Text(), "Slime uses Bite.");
    EXPECT_EQ(TokenOf(*log->Entries()[1])->ActionDesc, "");
    ASSERT_EQ(moves.seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(moves.seen[i], BattleLogToken::ForEnemyAction(steps[i].Icon, steps[i].Title, steps[i].Description)) << "move " << i;
}

TEST_F(BattleLogTest, LinesHoldWhileALongBattleGrowsTheLogAndTheNextBattleReadsAlike) {
    for (Language lang : {Language::Korean, Language::English}) {
        UseLanguage(lang);
        PlayBattle();
        const std::vector<std::string> first = Lines();
        const BattleLogEntry& opening = *log->Entries()[1];
        const std::string openingText = opening.Text();
        const BattleLogToken* openingToken = TokenOf(opening);
        ASSERT_NE(openingToken, nullptr);
        // Far more lines than the first chunks of lines, segments and text hold.
        for (int i = 0; i < 3000; ++i) {
            log->RecordShieldGained(*o().hero, i + 1);
            log->RecordCardUsed(o().hero.get(), o().bash.get());
            log->RecordDamage(*o().hero, *o().goblinA, o().bash.get(), 2);
            log->RecordDamage(*o().hero, *o().goblinB, o().bash.get(), 3);
        }
        ASSERT_EQ(log->Entries().size(), first.size() + 6000);
        EXPECT_EQ(opening.Text(), openingText) << "an early line is untouched by later ones";
        EXPECT_EQ(TokenOf(opening), openingToken);
        EXPECT_EQ(openingToken->SourceCard, o().strike.get());
        const auto& entries = log->Entries();
        BattleLog alone;
        alone.ResetForBattle();
        alone.RecordShieldGained(*o().hero, 3000);
        EXPECT_EQ(entries[first.size() + 2 * 2999]->Text(), alone.Entries()[0]->Text());
        ASSERT_NE(TokenOf(*entries.back()), nullptr);
        EXPECT_EQ(TokenOf(*entries.back())->SourceCard, o().bash.get());
        EXPECT_EQ(entries.back()->Version, 3);

        // The next battle writes over the storage of this one and reads as a fresh log does.
        log->ResetForBattle();
        EXPECT_TRUE(log->Entries().empty());
        PlayBattle();
        EXPECT_EQ(Lines(), first);
        ASSERT_NE(TokenOf(*log->Entries()[1]), nullptr);
        EXPECT_EQ(TokenOf(*log->Entries()[1])->SourceCard, o().strike.get());
    }
}

// A listener of new lines hears each line once, as it is added, in the order of the list: from
// the line after it subscribed, across the list's growth, and nothing once it unsubscribed.
TEST_F(BattleLogTest, AListenerHearsEveryLineAddedWhileItListensInOrder) {
    UseLanguage(Language::English);
    const auto record = [&](int i) {
        if (i % 3 == 0) log->RecordCardDiscarded(i % 2 ? o().bash.get() : o().strike.get(), i % 2 == 0);
        else if (i % 3 == 1) log->RecordShieldGained(*o().hero, i);
        else log->RecordBuffBlocked(*o().hero, *o().weaken, *o().barrier);
    };
    for (int i = 0; i < 5; ++i) record(i);
    std::vector<const BattleLogEntry*> heard;
    std::vector<std::string> heardTexts;
    auto onAdd = log->OnEntryAdded.Subscribe([&](const BattleLogEntry& entry) {
        heard.push_back(&entry);
        heardTexts.push_back(entry.Text());
        EXPECT_EQ(log->Entries().back(), &entry) << "told once the line is in the list";
    });
    // Enough lines that the list grows several times while listened to.
    for (int i = 5; i < 300; ++i) record(i);
    onAdd.Dispose();
    for (int i = 300; i < 310; ++i) record(i);
    const auto& entries = log->Entries();
    ASSERT_EQ(entries.size(), 310u);
    ASSERT_EQ(heard.size(), 295u);
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i], entries[i + 5]) << "line " << i + 5;
        EXPECT_EQ(heardTexts[i], entries[i + 5]->Text()) << "line " << i + 5;
    }
    EXPECT_EQ(heardTexts[1], "Turn end: discarded Strike.");
}

TEST_F(BattleLogTest, ACardLineTalliesItsHitsPerTargetAndIsRewrittenInPlace) {
    UseLanguage(Language::English);
    int32_t changed = 0;
    auto onChange = log->OnEntryChanged.Subscribe([&](const BattleLogEntry&) { ++changed; });
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    const BattleLogEntry& line = *log->Entries().back();
    EXPECT_EQ(line.Text(), "Player used Strike.");
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 5);
    log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 7);
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 3);
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(line.Text(), "Player used Strike: 8 damage to Goblin (0 HP left), 7 to Slime (0 HP left).");
    EXPECT_EQ(line.Version, 4) << "written when opened, rewritten at each hit";
    // "Player", " used ", the card, ": ", "8", ...: the caster first, then the card's token.
    ASSERT_EQ(line.Segments().size(), 16u);
    EXPECT_EQ(line.Segments()[0].Text, "Player");
    EXPECT_EQ(line.Segments()[2].Token->Kind, BattleLogTokenKind::Card);
    EXPECT_EQ(line.Segments()[2].Token->SourceCard, o().strike.get());
    EXPECT_EQ(line.Segments()[4].Style, BattleLogStyle::Value);
    EXPECT_EQ(line.Segments()[4].Text, "8");

    // A hit from something else while the card's line is open gets a line of its own.
    log->RecordDamage(*o().goblinB, *o().hero, nullptr, 4);
    ASSERT_EQ(log->Entries().size(), 2u);
    EXPECT_EQ(log->Entries()[1]->Text(), "Player took 4 damage (0 HP left).");
    EXPECT_TRUE(log->Entries()[1]->WasActionLineOpen);
    EXPECT_EQ(line.Version, 4) << "the card line is unchanged";

    log->RecordDamage(*o().hero, *o().nameless, o().strike.get(), 1);
    log->RecordDamage(*o().hero, *o().buddy, o().strike.get(), 2);
    EXPECT_EQ(line.Text(), "Player used Strike: 18 damage in all to Goblin and 3 more.");
}

// A line is built when read, from what its record kept: reading it early, late, after every
// change or from a listener gives the same texts.
TEST_F(BattleLogTest, AnActionLineReadBetweenHitsShowsEachTallyAndTheLastOnceItClosed) {
    UseLanguage(Language::English);
    std::vector<std::string> seen;
    auto onAdd = log->OnEntryAdded.Subscribe([&](const BattleLogEntry& entry) { seen.push_back("+" + entry.Text()); });
    auto onChange = log->OnEntryChanged.Subscribe([&](const BattleLogEntry& entry) { seen.push_back("~" + entry.Text()); });
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    const BattleLogEntry& line = *log->Entries().back();
    const auto first = line.Segments();
    EXPECT_EQ(line.Segments().data(), first.data()) << "a line read twice unchanged is built once";
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 5);
    EXPECT_EQ(line.Text(), "Player used Strike: 5 damage to Goblin (0 HP left).");
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 2);
    log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 1);  // not read before the next hit
    log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 1);
    EXPECT_EQ(line.Text(), "Player used Strike: 7 damage to Goblin (0 HP left), 2 to Slime (0 HP left).");
    EXPECT_EQ(line.Version, 5);
    log->RecordDivider("Turn end");
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 9);
    EXPECT_EQ(line.Text(), "Player used Strike: 7 damage to Goblin (0 HP left), 2 to Slime (0 HP left).") << "a closed line takes no more hits";
    EXPECT_EQ(seen, (std::vector<std::string>{"+Player used Strike.", "~Player used Strike: 5 damage to Goblin (0 HP left).", "~Player used Strike: 7 damage to Goblin (0 HP left).",
                                              "~Player used Strike: 7 damage to Goblin (0 HP left), 1 to Slime (0 HP left).",
                                              "~Player used Strike: 7 damage to Goblin (0 HP left), 2 to Slime (0 HP left).", "+Turn end", "+Goblin took 9 damage (0 HP left)."}));
}

// An open action line reads as of its last hit, whenever it is read: its targets named as they
// were shown at that hit (not as they are by the read: renumbered, removed or in another
// language), its key that of its number of targets.
TEST_F(BattleLogTest, AnOpenLineReadsAsOfItsLastHitWhateverChangedBeforeTheRead) {
    UseLanguage(Language::English);
    auto goner = Objects::MakeEnemy("");
    auto later = Objects::MakeEnemy("");
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    const BattleLogEntry& line = *log->Entries().back();
    EXPECT_EQ(line.Key(), "Code.BattleLog.CardUsed");
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 5);
    EXPECT_EQ(line.Key(), "Code.BattleLog.CardUsedDamage1") << "the key follows the hits unread";
    // A second goblin named outside the line renumbers the first only from the line's next hit.
    EXPECT_EQ(log->NameOf(o().goblinB.get()), "Goblin 2");
    EXPECT_EQ(line.Text(), "Player used Strike: 5 damage to Goblin (0 HP left).");
    log->RecordDamage(*o().hero, *goner, o().strike.get(), 2);
    EXPECT_EQ(line.Key(), "Code.BattleLog.CardUsedDamage2");
    goner->Destroy();
    goner.reset();
    EXPECT_EQ(line.Text(), "Player used Strike: 5 damage to Goblin 1 (0 HP left), 2 to Enemy 1 (0 HP left).") << "read after the target was removed";
    // The first mention numbers a nameless enemy: the one hit in the line before the one named
    // after the hit, though the line is read only after both.
    log->RecordDamage(*o().hero, *o().nameless, o().strike.get(), 1);
    EXPECT_EQ(log->NameOf(later.get()), "Enemy 3");
    EXPECT_EQ(line.Key(), "Code.BattleLog.CardUsedDamageMany");
    EXPECT_EQ(line.Text(), "Player used Strike: 8 damage in all to Goblin 1 and 2 more.");
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 1);
    EXPECT_EQ(line.Version, 5);
    // The line closes after a language change with no hit since: it keeps the language of its hit.
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    log->RecordDivider("Turn end");
    EXPECT_EQ(line.Text(), "Player used Strike: 9 damage in all to Goblin 1 and 2 more.");
    EXPECT_EQ(log->NameOf(o().nameless.get()), "적 2");
}

// A line left open when recording stops, read only then, reads as of its last hit.
TEST_F(BattleLogTest, ALineOpenWhenRecordingStopsReadsAsOfItsLastHit) {
    UseLanguage(Language::English);
    log->RecordEnemyAction(*o().goblinA, nullptr, "Club", "");
    log->RecordDamage(*o().goblinA, *o().hero, nullptr, 3);
    log->RecordDamage(*o().goblinA, *o().buddy, nullptr, 4);
    log->RecordShieldGained(*o().goblinB, 2);
    log->StopRecording();
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    log->RecordDamage(*o().goblinA, *o().hero, nullptr, 9);
    ASSERT_EQ(log->Entries().size(), 2u);
    EXPECT_EQ(log->Entries()[0]->Text(), "Goblin uses Club: 3 damage to Player (0 HP left), 4 to Kitsu (200 HP left).");
    EXPECT_EQ(log->Entries()[0]->Key(), "Code.BattleLog.EnemyActionDamage2");
    EXPECT_EQ(log->Entries()[0]->Version, 3);
}

TEST_F(BattleLogTest, LinesKeepTheNamesShownWhenRecordedAfterCreaturesAreRenumberedOrRemoved) {
    UseLanguage(Language::English);
    auto goner = Objects::MakeEnemy("Test.Enemy.Slime");
    log->RecordHeal(*o().goblinA, 4);
    log->RecordEnemyAction(*goner, nullptr, "Splash", "");
    log->RecordDamage(*goner, *o().hero, nullptr, 3);
    log->RecordDeath(*goner);
    log->RecordCardUsed(o().hero.get(), o().bash.get());
    log->RecordDamage(*o().hero, *o().slime, o().bash.get(), 6);
    // A second goblin renumbers the first in later lines; the slime hit by the card is removed.
    log->RecordShieldGained(*o().goblinB, 2);
    o().slime->Destroy();
    goner->Destroy();
    goner.reset();
    log->RecordHeal(*o().goblinA, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Goblin recovered 4 HP.", "Slime uses Splash: 3 damage to Player (0 HP left).", "Slime fell.",
                                                 "Player used Bash: 6 damage to Slime 2 (0 HP left).", "Goblin 2 gained 2 shield.", "Goblin 1 recovered 1 HP."}));
}

TEST_F(BattleLogTest, ALineKeepsTheLanguageItWasRecordedIn) {
    UseLanguage(Language::Korean);
    log->RecordDividerOf("Code.BattleLog.TurnStart", std::vector<core::FormatArg>{2});
    log->RecordShieldGained(*o().hero, 5);
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 6);
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    // The open card line was recorded in Korean; a hit after the switch rewrites it in English
    // (the card's name is the one it showed when played, the live target's the current one).
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 1);
    log->RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{2});
    log->RecordShieldGained(*o().hero, 5);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"2턴 시작", "플레이어가 방어도 5를 얻었습니다.",
                                                 "Player used 타격: 6 damage to Slime (0 HP left), 1 to Goblin (0 HP left).", "Turn 2 ends", "Player gained 5 shield."}));
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    EXPECT_EQ(log->Entries()[3]->Text(), "Turn 2 ends") << "read again after switching back";
}

// A card line of the player takes its caster's and key's texts when it opens and again at each
// hit: one read before a switch of language reads as opened, one opened right after the switch
// takes the new language's texts, and so does its hit.
TEST_F(BattleLogTest, APlayersCardLineTakesTheLanguageItIsOpenedAndHitIn) {
    UseLanguage(Language::English);
    log->RecordShieldGained(*o().hero, 5);  // the player is named before its cards
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    EXPECT_EQ(log->Entries()[1]->Text(), "Player used Strike.");
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    log->RecordCardUsed(o().hero.get(), o().bash.get());
    EXPECT_EQ(log->Entries()[2]->Text(), "플레이어의 Bash 사용") << "read before its hit";
    log->RecordDamage(*o().hero, *o().slime, o().bash.get(), 6);
    log->RecordShieldGained(*o().hero, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Player gained 5 shield.", "Player used Strike.", "플레이어의 Bash 사용: 슬라임에게 6 피해 (남은 체력 0)",
                                                 "플레이어가 방어도 2를 얻었습니다."}));
}

// A buddy is named on every line it is in: each buddy by its own name, in the language of the
// line, whichever buddy and language the log named before.
TEST_F(BattleLogTest, EachBuddyIsNamedByItsOwnNameInTheLanguageOfEachLine) {
    UseLanguage(Language::Korean);
    tables::BuddyRow row;
    row.CodeName = "Moro";
    row.DisplayName = "Moro";
    BuddyTexts texts;
    texts.Text = Localized();
    BuddyCreature moro;
    moro.Initialize();
    auto setUp = moro.InitializeBuddy(std::make_shared<const Buddy>(row, texts), o().hero.get());
    (void)setUp;
    log->RecordHeal(*o().buddy, 12);
    log->RecordHeal(moro, 3);
    log->RecordHeal(*o().buddy, 4);
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    log->RecordHeal(*o().buddy, 5);
    log->RecordHeal(moro, 6);
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    log->RecordHeal(*o().buddy, 7);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"키츠가 체력을 12 회복했습니다.", "Moro이 체력을 3 회복했습니다.", "키츠가 체력을 4 회복했습니다.",
                                                 "Kitsu recovered 5 HP.", "Moro recovered 6 HP.", "키츠가 체력을 7 회복했습니다."}));
    // The next battle's log names the buddies afresh.
    log->ResetForBattle();
    log->RecordHeal(moro, 1);
    log->RecordHeal(*o().buddy, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Moro이 체력을 1 회복했습니다.", "키츠가 체력을 2 회복했습니다."}));
}

// The key texts the log keeps for a battle follow the table: a table loaded again in the same
// language with other texts gives later lines the new ones and leaves earlier lines alone.
TEST_F(BattleLogTest, LinesAfterANewTableOfTheSameLanguageUseItsTexts) {
    UseLanguage(Language::English);
    log->RecordShieldGained(*o().hero, 1);
    log->RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{1});
    std::string table = LanguageTable();
    const std::string from = "\"{0} gained {1} shield.\"";
    ASSERT_NE(table.find(from), std::string::npos);
    table.replace(table.find(from), from.size(), "\"{0}: +{1} shield\"");
    text::LocalizationManager::ResetStatics();
    system.ReleaseTable("LocalizationTable", "en-US");  // loaded again from the new source
    Load(table, Language::English);
    ASSERT_EQ(cb::text::Localize("Code.BattleLog.ShieldGained"), "{0}: +{1} shield");
    log->RecordShieldGained(*o().hero, 2);
    log->RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{2});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Player gained 1 shield.", "Turn 1 ends", "Player: +2 shield", "Turn 2 ends"}));
}

// A log is made per battle, and each battle's log names the way its own language and table do:
// nothing one battle's log looked up or formatted reaches a later battle's log in another
// language, or after another table of the same language.
TEST_F(BattleLogTest, EachBattlesLogNamesInTheLanguageAndTableOfItsBattle) {
    const auto battle = [this] {
        log = std::make_unique<BattleLog>();
        log->ResetForBattle();
        log->RecordDeath(*o().nameless);
        log->RecordDeath(*o().slime);
        log->RecordShieldGained(*o().hero, 4);
        return Lines();
    };
    const std::vector<std::string> korean{"적 1이 쓰러졌습니다.", "슬라임이 쓰러졌습니다.", "플레이어가 방어도 4를 얻었습니다."};
    const std::vector<std::string> english{"Enemy 1 fell.", "Slime fell.", "Player gained 4 shield."};
    ExpectEachBattleInItsLanguageAndTable(battle, korean, english, {{"\"Enemy {0}\"", "\"Foe #{0}\""}, {"\"Player\"", "\"Hero\""}},
                                          {"Foe #1 fell.", "Slime fell.", "Hero gained 4 shield."});
}

// Each battle's log titles its dividers in its own language and table: the titles one battle's log
// looked up reach no later battle's log in another language or after another table, and every
// divider keeps its key.
TEST_F(BattleLogTest, EachBattlesDividersAreTitledInTheLanguageAndTableOfItsBattle) {
    const auto battle = [this] {
        log = std::make_unique<BattleLog>();
        log->ResetForBattle();
        log->RecordDividerOf("Code.BattleLog.BattleStart", {});
        log->RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{3});
        log->RecordDividerOf("Code.BattleLog.EnemyTurn", {});
        log->RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{4});
        std::vector<std::string> keys;
        for (const auto* entry : log->Entries()) keys.emplace_back(entry->Key());
        EXPECT_EQ(keys, (std::vector<std::string>{"Code.BattleLog.BattleStart", "Code.BattleLog.TurnEnd", "Code.BattleLog.EnemyTurn",
                                                  "Code.BattleLog.TurnEnd"}));
        return Lines();
    };
    const std::vector<std::string> korean{"전투 시작", "3턴 종료", "적의 차례", "4턴 종료"};
    const std::vector<std::string> english{"Battle start", "Turn 3 ends", "Enemies' turn", "Turn 4 ends"};
    ExpectEachBattleInItsLanguageAndTable(battle, korean, english,
                                          {{"\"Turn {0} ends\"", "\"End of turn {0}\""}, {"\"Enemies' turn\"", "\"Their turn\""}},
                                          {"Battle start", "End of turn 3", "Their turn", "End of turn 4"});
}

// A log leaves what it looked up to the thread's next log as it ends: each log reads as a first
// one would, whether the log before it switched language midway, ended before the language
// changed, or another log was alive beside it (each log's lines keep their own language).
TEST_F(BattleLogTest, EachLogReadsAsAFirstOneWhateverTheLogsBeforeItOnTheThreadLookedUp) {
    const std::vector<std::string> korean{"전투 시작", "플레이어가 방어도 4를 얻었습니다.", "적 1이 쓰러졌습니다."};
    const std::vector<std::string> english{"Battle start", "Player gained 4 shield.", "Enemy 1 fell."};
    const auto battle = [this](BattleLog& log) {
        log.ResetForBattle();
        log.RecordDividerOf("Code.BattleLog.BattleStart", {});
        log.RecordShieldGained(*o().hero, 4);
        log.RecordDeath(*o().nameless);
    };
    const auto lines = [](const BattleLog& log) {
        std::vector<std::string> texts;
        for (const auto* entry : log.Entries()) texts.push_back(entry->Text());
        return texts;
    };
    const auto switchTo = [this](Language language) { ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(language)).Ok()); };

    // Switched midway: the lines after the switch are in the new language, and so is the next log.
    UseLanguage(Language::English);
    battle(*log);
    switchTo(Language::Korean);
    log->RecordShieldGained(*o().hero, 4);
    EXPECT_EQ(lines(*log).back(), korean[1]);
    log = std::make_unique<BattleLog>();
    battle(*log);
    EXPECT_EQ(lines(*log), korean) << "after a log that switched midway";

    // Ended, then the language changed before the next log.
    log.reset();
    switchTo(Language::English);
    log = std::make_unique<BattleLog>();
    battle(*log);
    EXPECT_EQ(lines(*log), english) << "after a log of another language";

    // Two at once: the one made while the other lived, and the next after both, read alike.
    auto beside = std::make_unique<BattleLog>();
    battle(*beside);
    EXPECT_EQ(lines(*beside), english) << "made beside another";
    log.reset();
    switchTo(Language::Korean);
    EXPECT_EQ(lines(*beside), english) << "its lines keep their language";
    log = std::make_unique<BattleLog>();
    battle(*log);
    EXPECT_EQ(lines(*log), korean) << "made after one ended beside another";
    beside.reset();
    log = std::make_unique<BattleLog>();
    battle(*log);
    EXPECT_EQ(lines(*log), korean) << "after both ended";
}

// A log kept from battle to battle (as a headless battle's context keeps its own) writes each
// battle in that battle's language and table: the texts it looked up for the battles before reach
// no battle in another language or after another table, and every line keeps its key.
TEST_F(BattleLogTest, ALogKeptAcrossBattlesWritesEachInTheLanguageAndTableOfItsBattle) {
    BattleLog kept;
    const auto battle = [&] {
        kept.ResetForBattle();
        kept.RecordDividerOf("Code.BattleLog.BattleStart", {});
        kept.RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{3});
        kept.RecordShieldGained(*o().hero, 4);
        kept.RecordDeath(*o().nameless);
        std::vector<std::string> lines;
        for (const auto* entry : kept.Entries()) lines.push_back(std::string(entry->Key()) + " | " + entry->Text());
        return lines;
    };
    const auto keyed = [](std::vector<std::string> texts) {
        const char* keys[] = {"Code.BattleLog.BattleStart", "Code.BattleLog.TurnEnd", "Code.BattleLog.ShieldGained", "Code.BattleLog.Death"};
        for (size_t i = 0; i < texts.size(); ++i) texts[i] = std::string(keys[i]) + " | " + texts[i];
        return texts;
    };
    ExpectEachBattleInItsLanguageAndTable(battle, keyed({"전투 시작", "3턴 종료", "플레이어가 방어도 4를 얻었습니다.", "적 1이 쓰러졌습니다."}),
                                          keyed({"Battle start", "Turn 3 ends", "Player gained 4 shield.", "Enemy 1 fell."}),
                                          {{"\"Turn {0} ends\"", "\"End of turn {0}\""}, {"\"Player\"", "\"Hero\""}},
                                          keyed({"Battle start", "End of turn 3", "Hero gained 4 shield.", "Enemy 1 fell."}));
}

// Each battle of a kept log reads its lines whole whatever keys the battles before looked up: a
// key first given in a later battle takes nothing from the texts kept for the earlier keys.
TEST_F(BattleLogTest, EachBattleOfAKeptLogReadsItsLinesWholeAsNewKeysAreLookedUp) {
    UseLanguage(Language::English);
    struct Battle {
        std::vector<const char*> NewKeys;
        std::vector<std::string> Titles;
    };
    const std::vector<Battle> battles = {
        {{"Code.BattleLog.BattleStart"}, {"Battle start"}},
        {{"Code.BattleLog.EnemyTurn", "Code.BattleLog.BattleEnd", "Code.BattleLog.TurnStart"}, {"Enemies' turn", "Battle end", "Turn {0} begins"}},
        {{"Code.BattleLog.BattleStart", "Code.BattleLog.BuddyTurn"}, {"Battle start", "{0}'s turn"}},
    };
    for (const Battle& battle : battles) {
        SCOPED_TRACE(battle.NewKeys.front());
        log->ResetForBattle();
        for (const char* key : battle.NewKeys) log->RecordDividerOf(key, {});
        log->RecordDividerOf("Code.BattleLog.TurnEnd", std::vector<core::FormatArg>{2});
        log->RecordShieldGained(*o().hero, 3);
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 5);
        std::vector<std::string> expected = battle.Titles;
        for (const char* line : {"Turn 2 ends", "Player gained 3 shield.", "Player used Strike: 5 damage to Slime (0 HP left)."})
            expected.emplace_back(line);
        EXPECT_EQ(Lines(), expected);
    }
}

// Every line of a key reads as its template gives it, the first of the key and those after, in
// one battle, in the next battle of the same log and in a new log's: literal braces, placeholders
// out of range or cut short, arguments placed out of order or twice.
TEST_F(BattleLogTest, EveryLineOfAKeyReadsAsItsTemplateGivesItBattleAfterBattle) {
    struct Case {
        const char* Template;
        std::vector<std::string> Expected;
    } cases[] = {
        {"\"{0}: +{1} shield\"", {"Player: +1 shield", "Slime: +20 shield", "Player: +300 shield"}},
        {"\"{1}{0}{1}\"", {"1Player1", "20Slime20", "300Player300"}},
        {"\"{{{0}}} got {1}}}\"", {"{Player} got 1}", "{Slime} got 20}", "{Player} got 300}"}},
        {"\"{0} {2} and {x} {1\"", {"Player {2} and {x} ", "Slime {2} and {x} ", "Player {2} and {x} "}},
        {"\"shield\"", {"shield", "shield", "shield"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Template);
        std::string table = LanguageTable();
        const std::string from = "\"{0} gained {1} shield.\"";
        ASSERT_NE(table.find(from), std::string::npos);
        table.replace(table.find(from), from.size(), c.Template);
        objects.reset();
        text::LocalizationManager::ResetStatics();
        system.ReleaseTable("LocalizationTable", "en-US");
        Load(table, Language::English);
        objects = std::make_unique<Objects>();
        for (const bool newLog : {true, false, true}) {
            if (newLog) log = std::make_unique<BattleLog>();
            log->ResetForBattle();
            log->RecordShieldGained(*o().hero, 1);
            log->RecordShieldGained(*o().slime, 20);
            log->RecordShieldGained(*o().hero, 300);
            EXPECT_EQ(Lines(), c.Expected) << (newLog ? "new log" : "kept log");
        }
    }
}

// A log made per battle takes the storage of its lists from the log that ended before it on the
// thread: nothing that log held (its open card line and tallies, the names it showed, its
// staged segments) reaches the next one, even when it ended with a line still open.
TEST_F(BattleLogTest, ALogMadeAfterOneEndedMidLineStartsFromNothingOfIt) {
    UseLanguage(Language::English);
    log->RecordCardUsed(o().hero.get(), o().strike.get());
    log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 5);
    log->RecordDamage(*o().hero, *o().goblinB, o().strike.get(), 7);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Player used Strike: 5 damage to Goblin (0 HP left), 7 to Goblin 2 (0 HP left)."}));
    for (int32_t battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        log = std::make_unique<BattleLog>();
        log->ResetForBattle();
        EXPECT_TRUE(log->Entries().empty());
        log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 3);
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 2);
        log->RecordDamage(*o().hero, *o().slime, o().strike.get(), 4);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"Goblin took 3 damage (0 HP left).", "Player used Strike: 2 damage to Goblin (0 HP left), 4 to Slime (0 HP left)."}));
    }
}

// Logs alive at once on one thread (a kept context's and a new battle's) each keep their own
// lists and texts, whichever was made or ends first: lines recorded in turn into both read as
// each log's own, and a log made after both ended starts from nothing of either.
TEST_F(BattleLogTest, LogsAliveAtOnceOnAThreadKeepTheirOwnLinesWhicheverEndsFirst) {
    UseLanguage(Language::English);
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
        auto first = std::make_unique<BattleLog>();
        auto second = std::make_unique<BattleLog>();
        first->ResetForBattle();
        second->ResetForBattle();
        first->RecordCardUsed(o().hero.get(), o().strike.get());
        second->RecordHeal(*o().slime, 2);
        first->RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 5);
        second->RecordCardUsed(o().hero.get(), o().bash.get());
        second->RecordDamage(*o().hero, *o().slime, o().bash.get(), 9);
        first->RecordShieldGained(*o().hero, 4);
        const auto lines = [](const BattleLog& log) {
            std::vector<std::string> texts;
            for (const auto* entry : log.Entries()) texts.push_back(entry->Text());
            return texts;
        };
        EXPECT_EQ(lines(*first), (std::vector<std::string>{"Player used Strike: 5 damage to Goblin (0 HP left).", "Player gained 4 shield."}));
        EXPECT_EQ(lines(*second), (std::vector<std::string>{"Slime recovered 2 HP.", "Player used Bash: 9 damage to Slime (0 HP left)."}));
        (firstEndsFirst ? first : second).reset();
        (firstEndsFirst ? second : first).reset();
        BattleLog next;
        next.ResetForBattle();
        EXPECT_TRUE(next.Entries().empty());
        next.RecordDamage(*o().hero, *o().goblinA, o().strike.get(), 3);
        EXPECT_EQ(lines(next), (std::vector<std::string>{"Goblin took 3 damage (0 HP left)."}));
    }
}

// A log takes the scratch texts' storage the log before it on the thread left, never their
// text: after a log whose lines filled them with numbered names, long lines and the other
// language, each new log names and writes as a first log does.
TEST_F(BattleLogTest, ALogAfterOneThatFilledItsScratchTextsNamesAndWritesAsAFirstOne) {
    const auto fill = [&] {
        UseLanguage(Language::Korean);
        log->RecordHeal(*o().goblinB, 12345);
        UseLanguage(Language::English);
        (void)log->NameOf(o().goblinA.get());
        (void)log->NameOf(o().goblinB.get());
        (void)log->NameOf(o().nameless.get());
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        for (int32_t hit = 0; hit < 6; ++hit) log->RecordDamage(*o().hero, hit % 2 ? *o().goblinA : *o().goblinB, o().strike.get(), 100000 + hit);
        log->RecordHeal(*o().nameless, 3);
    };
    fill();
    for (int32_t battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE("log " + std::to_string(battle));
        log = std::make_unique<BattleLog>();
        log->ResetForBattle();
        UseLanguage(Language::English);
        EXPECT_EQ(log->NameOf(o().goblinB.get()), "Goblin");
        EXPECT_EQ(log->NameOf(o().nameless.get()), "Enemy 1");
        log->RecordHeal(*o().slime, 2);
        log->RecordDamage(*o().hero, *o().goblinB, o().strike.get(), 4);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"Slime recovered 2 HP.", "Goblin took 4 damage (0 HP left)."}));
        fill();  // the next log comes after one that filled them again
    }
}

// Amounts read as written out, whatever their number of digits (on either side of the three
// digits of the usual amounts) or sign.
TEST_F(BattleLogTest, AmountsReadInFullAtEveryLength) {
    UseLanguage(Language::English);
    for (const int32_t amount : {1, 7, 9, 10, 42, 99, 100, 305, 999, 1000, 4096, 123456, 2147483647}) {
        log->RecordShieldGained(*o().hero, amount);
        EXPECT_EQ(log->Entries().back()->Text(), "Player gained " + std::to_string(amount) + " shield.");
        log->RecordCardUsed(o().hero.get(), o().strike.get());
        log->RecordDamage(*o().hero, *o().slime, o().strike.get(), amount);
        EXPECT_EQ(log->Entries().back()->Text(), "Player used Strike: " + std::to_string(amount) + " damage to Slime (0 HP left).");
    }
    for (const int32_t hp : {0, -3, -1000}) {
        log->RecordRevive(o().buddy.get(), hp);
        EXPECT_EQ(log->Entries().back()->Text(), "Kitsu revived with " + std::to_string(hp) + " HP.");
    }
}

// A divider given its key is the title the interface's own form (formatting at once) gives.
TEST_F(BattleLogTest, KeyedDividersReadAsTheTitlesFormattedWhenRecorded) {
    class Titles final : public IBattleLogService {
    public:
        void RecordDivider(std::string_view title) override {
            if (!title.empty()) titles.emplace_back(title);  // as the log drops an empty title
        }
        void RecordDamage(Creature&, Creature&, const IDamageCard*, int32_t) override {}
        void RecordShieldGained(Creature&, int32_t) override {}
        void RecordHeal(Creature&, int32_t) override {}
        void RecordDeath(Creature&) override {}
        std::vector<std::string> titles;
    };
    struct Case {
        const char* Key;
        std::vector<core::FormatArg> Args;
    };
    const std::vector<Case> cases = {
        {"Code.BattleLog.BattleStart", {}},
        {"Code.BattleLog.TurnStart", {12}},
        {"Code.BattleLog.BuddyTurn", {std::string("키츠")}},
        {"Code.BattleLog.BuddyTurn", {std::string("")}},
        {"Code.BattleLog.TurnEnd", {-3}},
        {"Test.Divider.NameOnly", {std::string("")}},  // formats to nothing: no line
        {"Test.Divider.NameOnly", {std::string("Kitsu")}},
        {"Code.BattleLog.TurnStart", {2.5}},
        {"Code.BattleLog.TurnEnd", {true}},
        {"Code.BattleLog.BuddyTurn", {uint64_t{7}}},
        {"Test.Missing.Key", {1}},
    };
    for (Language lang : {Language::Korean, Language::English}) {
        UseLanguage(lang);
        Titles direct;
        for (const auto& c : cases) {
            log->RecordDividerOf(c.Key, c.Args);
            direct.RecordDividerOf(c.Key, c.Args);
        }
        EXPECT_EQ(Lines(), direct.titles);
        EXPECT_EQ(direct.titles.size(), cases.size() - 1);
        for (const auto* entry : log->Entries()) EXPECT_EQ(entry->Kind, BattleLogEntryKind::Divider);
        // The next battle's arguments go into the slots this one's held, now of other kinds.
        log->ResetForBattle();
        Titles again;
        for (auto c = cases.rbegin(); c != cases.rend(); ++c) {
            log->RecordDividerOf(c->Key, c->Args);
            again.RecordDividerOf(c->Key, c->Args);
        }
        EXPECT_EQ(Lines(), again.titles);
    }
}

// A turn's divider (its key and one whole number) reads as the key's text formatted with the
// number in the language it was recorded in, whether the same title was recorded before in the
// battle, in an earlier battle of the log or by an earlier log on the thread, and in another
// language before; numbers of any size read alike.
TEST_F(BattleLogTest, TurnDividersReadAsTheirNumbersFormatInTheirLanguageBattleAfterBattle) {
    struct Case {
        const char* Key;
        int64_t Number;
    };
    const std::vector<Case> cases = {
        {"Code.BattleLog.TurnStart", 1}, {"Code.BattleLog.TurnEnd", 1},  {"Code.BattleLog.TurnStart", 8},
        {"Code.BattleLog.TurnEnd", 9},   {"Code.BattleLog.TurnEnd", 0},  {"Code.BattleLog.TurnStart", -1},
        {"Code.BattleLog.TurnStart", 2}, {"Code.BattleLog.TurnStart", 1}, {"Code.BattleLog.TurnEnd", 8},
    };
    const auto formatted = [&cases] {
        std::vector<std::string> titles;
        for (const auto& c : cases) {
            const core::FormatArg args[] = {c.Number};
            titles.push_back(text::ExtensionLocalization::LocalizeFormat(c.Key, std::span<const core::FormatArg>(args)));
        }
        return titles;
    };
    const auto battle = [&cases](BattleLog& log) {
        log.ResetForBattle();
        for (const auto& c : cases) {
            const core::FormatArg args[] = {c.Number};
            log.RecordDividerOf(c.Key, args);
        }
    };
    std::map<Language, std::vector<std::string>> titles;
    for (Language lang : {Language::English, Language::Korean, Language::English}) {
        UseLanguage(lang);
        const std::vector<std::string> expected = formatted();
        if (titles.count(lang)) {
            EXPECT_EQ(titles[lang], expected);
        }
        titles[lang] = expected;
        ASSERT_EQ(expected[0], expected[7]);
        for (int round = 0; round < 2; ++round) {
            battle(*log);
            EXPECT_EQ(Lines(), expected) << "battle " << round << " of a log";
            for (const auto* entry : log->Entries()) EXPECT_EQ(entry->Kind, BattleLogEntryKind::Divider);
        }
        log = std::make_unique<BattleLog>();
        battle(*log);
        EXPECT_EQ(Lines(), expected) << "the thread's next log";
    }
    ASSERT_NE(titles[Language::English][0], titles[Language::Korean][0]);

    // Switched midway: the titles recorded before keep their language, the ones after take the new.
    battle(*log);
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    const core::FormatArg first[] = {1};
    log->RecordDividerOf("Code.BattleLog.TurnStart", first);
    std::vector<std::string> mixed = titles[Language::English];
    mixed.push_back(titles[Language::Korean][0]);
    EXPECT_EQ(Lines(), mixed);
}

TEST_F(BattleLogTest, EnemyActionLinesCollectTheActorsOwnHits) {
    UseLanguage(Language::Korean);
    log->RecordEnemyAction(*o().slime, nullptr, "몸통 박치기", "");
    log->RecordDamage(*o().slime, *o().hero, nullptr, 3);
    log->RecordDamage(*o().slime, *o().buddy, nullptr, 4);
    log->RecordDamage(*o().slime, *o().hero, o().bash.get(), 9);  // a card's hit is not the action's
    ASSERT_EQ(log->Entries().size(), 2u);
    EXPECT_EQ(log->Entries()[0]->Text(), "슬라임의 몸통 박치기: 플레이어에게 3 피해 (남은 체력 0), 키츠에게 4 피해 (남은 체력 200)");
    EXPECT_EQ(log->Entries()[1]->Text(), "플레이어가 9 피해를 입었습니다. 남은 체력 0");
    log->RecordDivider("턴 종료");
    log->RecordDamage(*o().slime, *o().hero, nullptr, 2);
    EXPECT_EQ(log->Entries().back()->Text(), "플레이어가 2 피해를 입었습니다. 남은 체력 0") << "a divider closes the action line";
    EXPECT_FALSE(log->Entries().back()->WasActionLineOpen);
}

TEST_F(BattleLogTest, EnemiesOfOneNameAreNumberedOnceASecondOneIsNamed) {
    UseLanguage(Language::English);
    EXPECT_EQ(log->NameOf(o().goblinA.get()), "Goblin");
    EXPECT_EQ(log->NameOf(o().goblinA.get()), "Goblin") << "alone, the name only";
    EXPECT_EQ(log->NameOf(o().goblinB.get()), "Goblin 2");
    EXPECT_EQ(log->NameOf(o().goblinA.get()), "Goblin 1");
    EXPECT_EQ(log->NameOf(o().slime.get()), "Slime");
    EXPECT_EQ(log->NameOf(o().nameless.get()), "Enemy 1");
    auto another = Objects::MakeEnemy("");
    EXPECT_EQ(log->NameOf(another.get()), "Enemy 2");
    EXPECT_EQ(log->NameOf(o().nameless.get()), "Enemy 1");
    EXPECT_EQ(log->NameOf(nullptr), "Someone");
    EXPECT_EQ(log->NameOf(o().hero.get()), "Player");
    EXPECT_EQ(log->NameOf(o().buddy.get()), "Kitsu");
    log->ResetForBattle();
    EXPECT_EQ(log->NameOf(o().goblinB.get()), "Goblin") << "a new battle numbers afresh";
    EXPECT_EQ(log->NameOf(another.get()), "Enemy 1") << "the nameless too, from the first mentioned";
    EXPECT_EQ(log->NameOf(o().nameless.get()), "Enemy 2");
    EXPECT_EQ(log->NameOf(another.get()), "Enemy 1");
}

// An enemy is named on every line it is in; a name shown before holds only while the enemy's
// key, its same-name group and the language are what they were.
TEST_F(BattleLogTest, AnEnemysNameFollowsItsKeyItsGroupAndTheLanguage) {
    UseLanguage(Language::English);
    Enemy& goblin = *o().goblinA;
    Enemy& nameless = *o().nameless;
    struct Step {
        const char* Why;
        Enemy* Renamed;  // given the key first (null: none)
        const char* Key;
        Enemy* Named;
        const char* Expected;
    };
    const std::vector<Step> steps = {
        {"alone", nullptr, "", &goblin, "Goblin"},
        {"asked again", nullptr, "", &goblin, "Goblin"},
        {"a new key", &goblin, "Test.Enemy.Slime", &goblin, "Slime"},
        {"a second of that name", nullptr, "", o().slime.get(), "Slime 2"},
        {"renumbered by it", nullptr, "", &goblin, "Slime 1"},
        {"nameless", nullptr, "", &nameless, "Enemy 1"},
        {"a key with text", &nameless, "Test.Enemy.Goblin", &nameless, "Goblin 2"},
        {"a key without text", &nameless, "Test.Enemy.Missing", &nameless, "Enemy 1"},
    };
    for (const Step& step : steps) {
        if (step.Renamed) step.Renamed->DisplayNameKey = step.Key;
        EXPECT_EQ(log->NameOf(step.Named), step.Expected) << step.Why;
    }
    log->RecordHeal(goblin, 3);
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    // Groups are of the names as shown: in Korean the goblin is the only one of its name.
    EXPECT_EQ(log->NameOf(&goblin), "슬라임") << "the language changed";
    log->RecordHeal(goblin, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Slime 1 recovered 3 HP.", "슬라임이 체력을 2 회복했습니다."}));
}

TEST_F(BattleLogTest, ARelicTriggeringAgainRightAwayShowsOnce) {
    UseLanguage(Language::English);
    log->RecordRelicTriggered(o().ironHeart.get());
    log->RecordRelicTriggered(o().ironHeart.get());
    EXPECT_EQ(log->Entries().size(), 1u);
    log->RecordHeal(*o().hero, 3);
    log->RecordRelicTriggered(o().ironHeart.get());
    log->RecordRelicTriggered(o().manaCrystal.get());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Iron Heart triggered.", "Player recovered 3 HP.", "Iron Heart triggered.",
                                                 "Mana Crystal triggered."}));
}

// Relic lines between other lines (an enemy's move whose token could be shared, a card's) each
// carry their relic's fresh token, in this battle and in the next, whose token storage is reused.
TEST_F(BattleLogTest, EachRelicLineCarriesItsRelicsTokenBattleAfterBattle) {
    UseLanguage(Language::English);
    for (int battle = 0; battle < 2; ++battle) {
        if (battle > 0) log->ResetForBattle();
        log->RecordRelicTriggered(o().ironHeart.get());
        log->RecordEnemyAction(*o().slime, nullptr, "Bite", "Bites");
        log->RecordRelicTriggered(o().manaCrystal.get());
        log->RecordCardDiscarded(o().bash.get(), false);
        log->RecordRelicTriggered(o().ironHeart.get());
        log->RecordEnemyAction(*o().slime, nullptr, "Bite", "Bites");
        const auto& entries = log->Entries();
        ASSERT_EQ(entries.size(), 6u) << "battle " << battle;
        const BattleLogToken bite = BattleLogToken::ForEnemyAction(nullptr, "Bite", "Bites");
        const std::vector<std::vector<BattleLogToken>> expected = {
            {BattleLogTokens::ForRelic(*o().ironHeart)}, {bite}, {BattleLogTokens::ForRelic(*o().manaCrystal)},
            {BattleLogTokens::ForCard(*o().bash)},       {BattleLogTokens::ForRelic(*o().ironHeart)}, {bite},
        };
        for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(TokensOf(*entries[i]), expected[i]) << "battle " << battle << " line " << i;
        EXPECT_EQ(Lines()[4], "Iron Heart triggered.") << "battle " << battle;
    }
}

// A relic's name is looked up once a battle and language: each line still names it in the
// language it was recorded in, two relics never share a name, and the next battle looks again.
TEST_F(BattleLogTest, EachRelicIsNamedInTheLanguageOfEachLine) {
    UseLanguage(Language::Korean);
    const auto trigger = [this](const Relics* relic) {
        log->RecordRelicTriggered(relic);
        log->RecordHeal(*o().hero, 1);  // so that the next trigger is a line of its own
    };
    trigger(o().ironHeart.get());
    trigger(o().manaCrystal.get());
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    trigger(o().ironHeart.get());
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    trigger(o().ironHeart.get());
    std::vector<std::string> relicLines;
    for (const std::string& line : Lines())
        if (line.find("1") == std::string::npos) relicLines.push_back(line);
    ASSERT_EQ(relicLines.size(), 4u);
    EXPECT_EQ(relicLines[0], "강철 심장 발동");
    EXPECT_NE(relicLines[1], relicLines[0]);
    EXPECT_EQ(relicLines[2], "Iron Heart triggered.");
    EXPECT_EQ(relicLines[3], "강철 심장 발동");
    log->ResetForBattle();
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    log->RecordRelicTriggered(o().manaCrystal.get());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Mana Crystal triggered."}));
}

TEST_F(BattleLogTest, MissingArgumentsAndZeroAmountsWriteNothingAndAStoppedLogKeepsItsLines) {
    UseLanguage(Language::English);
    log->RecordDamage(*o().hero, *o().slime, nullptr, 0);
    log->RecordHeal(*o().hero, 0);
    log->RecordShieldGained(*o().hero, -1);
    log->RecordCardUsed(o().hero.get(), nullptr);
    log->RecordCardUsed(nullptr, o().strike.get());
    log->RecordBuffApplied(o().slime.get(), nullptr);
    log->RecordRelicTriggered(nullptr);
    log->RecordDivider("");
    log->RecordEnemyAction(*o().slime, nullptr, "", "");
    EXPECT_TRUE(log->Entries().empty());
    log->RecordShieldGained(*o().hero, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Player gained 1 shield."}));

    auto removed = Objects::MakeEnemy("Test.Enemy.Slime");
    removed->Destroy();
    log->RecordDeath(*removed);
    EXPECT_EQ(log->Entries().size(), 1u) << "a removed creature writes nothing";

    log->StopRecording();
    log->RecordHeal(*o().hero, 5);
    log->RecordDivider("Battle end");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Player gained 1 shield."}));
    log->ResetForBattle();
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_TRUE(log->IsRecording());
}

TEST_F(BattleLogTest, TemplatesKeepMalformedPlaceholdersAndEndAtAnOpenBrace) {
    const std::vector<BattleLogSegment> args{BattleLogSegment("A"), BattleLogSegment("7", BattleLogStyle::Value)};
    struct Case {
        const char* Text;
        const char* Expected;
        size_t Segments;
    } cases[] = {
        {"{0} hits {1}", "A hits 7", 3},
        {"{{0}} and {0}", "{0} and A", 2},
        {"{2} stays, {x} too, {} as well", "{2} stays, {x} too, {} as well", 1},
        {"a lone } stays", "a lone } stays", 1},
        {"}}{0}}}} and } end}", "}A}} and } end}", 3},
        {"no braces at all", "no braces at all", 1},
        {"{0}", "A", 1},
        {"cut {0} here {1", "cut A here ", 3},
        {"{1}{0}", "7A", 2},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        std::vector<BattleLogSegment> out;
        BattleLogTemplate::BuildText(c.Text, args, out);
        std::string text;
        for (const auto& segment : out) text += segment.Text;
        EXPECT_EQ(text, c.Expected) << c.Text;
        EXPECT_EQ(out.size(), c.Segments) << c.Text;
    }
    std::vector<BattleLogSegment> out;
    BattleLogTemplate::BuildText("{1}!", args, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Style, BattleLogStyle::Value) << "an argument keeps its style";
}

TEST_F(BattleLogTest, KoreanParticlesFollowTheArgumentAndNeverCutIntoTheText) {
    UseLanguage(Language::Korean);
    struct Case {
        const char* Argument;
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"고블린", "{0}이(가) 쓰러졌습니다.", "고블린이 쓰러졌습니다."},
        {"키츠", "{0}이(가) 쓰러졌습니다.", "키츠가 쓰러졌습니다."},
        {"3", "방어도 {0}을(를) 얻었습니다.", "방어도 3을 얻었습니다."},
        {"5", "방어도 {0}을(를) 얻었습니다.", "방어도 5를 얻었습니다."},
        {"물", "{0}으로(로) 씻었다", "물로 씻었다"},
        // An argument that itself holds a particle marker: the text after it stays whole.
        {"불꽃을(를)", "{0}을(를) 얻음", "불꽃을(를)을 얻음"},
        {"검이(가)", "{0} 사용: {0}이(가) 빛난다", "검이(가) 사용: 검이(가)가 빛난다"},
        // A line opening with a particle has nothing before it, whatever the line before ended with.
        {"고블린", "이(가) {0}", ""},
        {"키츠", "이(가) {0}", ""},
    };
    // One set of buffers across all lines, as the log keeps it: each line as if built alone.
    BattleLogTemplate::Buffers shared;
    for (const auto& c : cases) {
        std::vector<BattleLogSegment> out;
        std::vector<BattleLogSegment> reused;
        const std::vector<BattleLogSegment> args{BattleLogSegment(c.Argument)};
        BattleLogTemplate::BuildText(c.Text, args, out);
        BattleLogTemplate::BuildText(c.Text, args, reused, shared);
        std::string text;
        for (const auto& segment : out) text += segment.Text;
        if (*c.Expected) {
            EXPECT_EQ(text, c.Expected) << c.Text << " with " << c.Argument;
        }
        EXPECT_EQ(reused, out) << c.Text << " with " << c.Argument;
    }
    UseLanguage(Language::English);
    std::vector<BattleLogSegment> out;
    const std::vector<BattleLogSegment> args{BattleLogSegment("Kitsu")};
    BattleLogTemplate::BuildText("{0}이(가)", args, out);
    EXPECT_EQ(out.back().Text, "이(가)") << "other languages are left alone";
}

// A keys-only log adds the lines a full log adds for the same records, in order, with the same
// kind, category, key and open action: the tallies that pick a card's or an enemy's key, a line
// inside an open action, a hit outside it, the relic shown once, dropped records. Its lines
// other than dividers read as empty, and a full log again in the next battle reads in full.
TEST_F(BattleLogTest, AKeysOnlyLogAddsTheLinesOfAFullLogWithTheirKeys) {
    using Records = std::function<void(BattleLog&, Objects&)>;
    struct Case {
        const char* name;
        Records records;
        size_t lines;
    };
    const Case cases[] = {
        {"a card's hits on one, two and three targets",
         [](BattleLog& log, Objects& o) {
             log.RecordCardUsed(o.hero.get(), o.strike.get());
             log.RecordDamage(*o.hero, *o.slime, o.strike.get(), 6);
             log.RecordCardUsed(o.hero.get(), o.bash.get());
             log.RecordDamage(*o.hero, *o.goblinA, o.bash.get(), 3);
             log.RecordDamage(*o.hero, *o.goblinB, o.bash.get(), 3);
             log.RecordDamage(*o.hero, *o.goblinA, o.bash.get(), 2);
             log.RecordCardUsed(o.buddy.get(), o.strike.get());
             log.RecordDamage(*o.buddy, *o.goblinA, o.strike.get(), 1);
             log.RecordDamage(*o.buddy, *o.goblinB, o.strike.get(), 1);
             log.RecordDamage(*o.buddy, *o.slime, o.strike.get(), 1);
             log.RecordCardUsed(o.hero.get(), o.bash.get());
         },
         4},
        {"lines inside an open action and a hit outside it",
         [](BattleLog& log, Objects& o) {
             log.RecordEnemyAction(*o.goblinA, nullptr, "Club", "hits hard");
             log.RecordDamage(*o.goblinA, *o.hero, nullptr, 7);
             log.RecordBuffApplied(o.hero.get(), o.weaken.get());
             o.stun->Internal_SetStack(3);
             log.RecordBuffApplied(o.hero.get(), o.stun.get());
             log.RecordDamage(*o.slime, *o.hero, nullptr, 2);
             log.RecordDamage(*o.goblinA, *o.hero, nullptr, 4);
             log.RecordShieldGained(*o.hero, 5);
             log.RecordDeath(*o.nameless);
             log.RecordActionSkipped(o.slime.get(), nullptr);
             log.RecordCardDiscarded(o.bash.get(), false);
         },
         8},
        {"dividers, relics shown once and dropped records",
         [](BattleLog& log, Objects& o) {
             log.RecordDivider("전투 시작");
             const core::FormatArg turn[] = {int64_t{2}};
             log.RecordDividerOf("Code.BattleLog.TurnStart", turn);
             log.RecordRelicTriggered(o.ironHeart.get());
             log.RecordRelicTriggered(o.ironHeart.get());
             log.RecordRelicTriggered(o.manaCrystal.get());
             log.RecordEnemyAction(*o.slime, nullptr, "", "");
             log.RecordDamage(*o.hero, *o.slime, nullptr, 0);
             log.RecordHeal(*o.buddy, 0);
             log.RecordCardUsed(nullptr, o.strike.get());
             log.RecordRevive(o.buddy.get(), 30);
             log.RecordBuffEnded(*o.slime, *o.weaken);
             log.RecordBuffBlocked(*o.hero, *o.weaken, *o.barrier);
             log.RecordHandSelectStart(o.bash.get());
             log.RecordHandCardPicked(o.strike.get());
         },
         9},
        {"moves recorded from the action, a nameless one dropped",
         [](BattleLog& log, Objects& o) {
             const Move bite("Bite", "Deals 3");
             const Move nameless("", "Deals 3");
             log.RecordEnemyActionOf(*o.slime, bite, nullptr);
             log.RecordDamage(*o.slime, *o.hero, nullptr, 3);
             log.RecordEnemyActionOf(*o.goblinA, nameless, nullptr);
             log.RecordEnemyActionOf(*o.goblinA, bite, nullptr);
         },
         2},
        {"a relic shown again once another line came between its triggers",
         [](BattleLog& log, Objects& o) {
             log.RecordRelicTriggered(o.ironHeart.get());
             log.RecordShieldGained(*o.hero, 5);
             log.RecordRelicTriggered(o.ironHeart.get());
             log.RecordRelicTriggered(o.ironHeart.get());
             log.RecordRelicTriggered(o.manaCrystal.get());
             log.RecordRelicTriggered(o.ironHeart.get());
         },
         5},
    };
    struct Line {
        BattleLogEntryKind kind;
        BattleLogCategory category;
        std::string key;
        bool inAction;
        bool operator==(const Line&) const = default;
    };
    const auto linesOf = [](const BattleLog& log) {
        std::vector<Line> lines;
        for (const auto& entry : log.Entries())
            lines.push_back({entry->Kind, entry->Category, std::string(entry->Key()), entry->WasActionLineOpen});
        return lines;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLanguage(Language::English);
        c.records(*log, *objects);
        const std::vector<Line> full = linesOf(*log);
        ASSERT_EQ(full.size(), c.lines);

        UseLanguage(Language::English);
        log->SetKeysOnly(true);
        c.records(*log, *objects);
        EXPECT_EQ(linesOf(*log), full);
        for (const auto& entry : log->Entries()) {
            if (entry->Kind != BattleLogEntryKind::Divider) {
                EXPECT_EQ(entry->Text(), "") << entry->Key();
            }
        }

        // The same log, full again, in the next battle.
        log->SetKeysOnly(false);
        log->ResetForBattle();
        c.records(*log, *objects);
        EXPECT_EQ(linesOf(*log), full);
        EXPECT_NE(log->Entries().back()->Text(), "");
    }
}


// A turn's divider given its number, and a buddy's given its name, read and are keyed as the
// same divider given its argument: in and out of the range of turns whose titles are stored,
// the first time and again, for a key the table lacks, and after the language changes.
TEST_F(BattleLogTest, ADividerGivenItsNumberOrNameReadsAsOneGivenItsArgument) {
    struct Case {
        const char* key;
        std::optional<int64_t> number;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"Code.BattleLog.TurnStart", 1, ""},   {"Code.BattleLog.TurnStart", 1, ""},   {"Code.BattleLog.TurnStart", 2, ""},
        {"Code.BattleLog.TurnStart", 1, ""},   {"Code.BattleLog.TurnEnd", 8, ""},
        {"Code.BattleLog.TurnStart", 9, ""},   {"Code.BattleLog.TurnEnd", 0, ""},     {"Code.BattleLog.TurnEnd", -2, ""},
        {"Code.BattleLog.BuddyTurn", {}, "Pip"}, {"Code.BattleLog.BuddyTurn", {}, ""}, {"Code.BattleLog.Nothing.Like.It", 3, ""},
        {"Code.BattleLog.Nothing.Like.It", {}, "Pip"},
    };
    auto given = std::make_unique<BattleLog>();
    given->ResetForBattle();
    const auto record = [&] {
        for (const Case& c : cases) {
            const std::vector<core::FormatArg> args = {c.number ? core::FormatArg(*c.number) : core::FormatArg(c.name)};
            given->RecordDividerOf(c.key, args);
            if (c.number) log->RecordNumberedDivider(c.key, *c.number);
            else log->RecordNamedDivider(c.key, c.name);
        }
    };
    UseLanguage(Language::English);
    record();
    ASSERT_TRUE(Run(text::LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    record();
    ASSERT_EQ(log->Entries().size(), given->Entries().size());
    ASSERT_EQ(log->Entries().size(), 2 * cases.size());
    for (size_t i = 0; i < log->Entries().size(); ++i) {
        EXPECT_EQ(log->Entries()[i]->Key(), given->Entries()[i]->Key()) << i;
        EXPECT_EQ(log->Entries()[i]->Text(), given->Entries()[i]->Text()) << i;
    }
    EXPECT_EQ(log->Entries()[0]->Text(), "Turn 1 begins") << "read in the language it was recorded in";
    EXPECT_EQ(log->Entries()[8]->Text(), "Pip's turn");
    EXPECT_EQ(log->Entries()[cases.size()]->Text(), "1턴 시작");
}

}  // namespace
}  // namespace cb::domain
