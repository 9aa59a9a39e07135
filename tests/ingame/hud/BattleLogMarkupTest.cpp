// A battle log entry as rich text, and which entries make a toast and how the toasts move on
// the virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/creature/IBattleLogService.h"
#include "ingame/hud/BattleLogMarkup.h"
#include "ingame/hud/LogToasts.h"
#include "platform/base/FrameTime.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

using domain::BattleLogCategory;
using domain::BattleLogSegmentView;
using domain::BattleLogStyle;
using domain::BattleLogToken;
using domain::BattleLogTokenKind;

// An entry over segments the test holds.
class FixedEntry final : public domain::BattleLogEntry {
public:
    // The base starts out without segments. The entry keeps its own copy of the list, so a test
    // can pass a braced temporary, but a token that a segment points to stays the test's to keep
    // alive.
    FixedEntry(BattleLogCategory category, bool actionOpen, std::vector<BattleLogSegmentView> segments)
        : BattleLogEntry(domain::BattleLogEntryKind::Line, category, actionOpen), segments_(std::move(segments)) {
        // Handed over in the body because the base is constructed before segments_, which holds
        // the list only from here on.
        SetSegments(segments_);
    }

private:
    std::vector<BattleLogSegmentView> segments_;
};

// Sets just the kind and the code; the token's other fields keep their defaults.
BattleLogToken TokenOf(BattleLogTokenKind kind, std::string code) {
    BattleLogToken token;
    token.Kind = kind;
    token.Code = std::move(code);
    return token;
}

TEST(BattleLogMarkup, PlainSegmentsByStyle) {
    struct Case {
        BattleLogStyle style;
        const char* composed;
    };
    // Heal and Shield put their sprite before the number. Value takes the same colour as Shield
    // but no sprite, and None leaves the text bare.
    for (const Case c : {Case{BattleLogStyle::Heal, "<sprite name=Hp> <color=#6ED662FF>12</color>"},
                         Case{BattleLogStyle::Shield, "<sprite name=Shield> <color=#E59C40FF>12</color>"},
                         Case{BattleLogStyle::Value, "<color=#E59C40FF>12</color>"}, Case{BattleLogStyle::None, "12"}}) {
        const FixedEntry entry(BattleLogCategory::Heal, false, {BattleLogSegmentView{"12", nullptr, c.style}});
        EXPECT_EQ(BattleLogMarkup::Compose(&entry, true), c.composed);
        // The same text is expected in both modes: without a token there is nothing to link or
        // underline, so the flag makes no difference.
        EXPECT_EQ(BattleLogMarkup::Compose(&entry, false), c.composed);
    }
    // No entry composes to an empty string.
    EXPECT_EQ(BattleLogMarkup::Compose(nullptr, true), "");
}

// A buff token at segment 2: in the list a link with id 2 around the bold, underlined reference
// with the buff's sprite before the closing bracket; as a toast no link and no underline.
TEST(BattleLogMarkup, TokensAreBracketedReferencesLinkedByTheirSegmentIndex) {
    // The segments below hold the addresses of these tokens, so the tokens are locals that outlive
    // the entry.
    const BattleLogToken poison = TokenOf(BattleLogTokenKind::Buff, "Poison");
    const BattleLogToken keyword = TokenOf(BattleLogTokenKind::Keyword, "Exhaust");
    const FixedEntry entry(BattleLogCategory::BuffApplied, false,
                           {BattleLogSegmentView{"Slime", nullptr, BattleLogStyle::None}, BattleLogSegmentView{" takes ", nullptr, BattleLogStyle::None},
                            BattleLogSegmentView{"Poison", &poison, BattleLogStyle::Value}, BattleLogSegmentView{" ", nullptr, BattleLogStyle::None},
                            BattleLogSegmentView{"Exhaust", &keyword, BattleLogStyle::None}});
    // The ids are zero-based positions among all segments, plain ones included: Slime 0, takes 1,
    // Poison 2, the blank 3, Exhaust 4. The Poison segment also has the Value style, yet its
    // token's colour replaces the style's, and a keyword gets another colour and no sprite.
    EXPECT_EQ(BattleLogMarkup::Compose(&entry, true),
              "Slime takes <link=\"2\"><b><u><color=#8ED2FFFF>[Poison <sprite name=Poison>]</color></u></b></link> "
              "<link=\"4\"><b><u><color=#E3E63BFF>[Exhaust]</color></u></b></link>");
    EXPECT_EQ(BattleLogMarkup::Compose(&entry, false),
              "Slime takes <b><color=#8ED2FFFF>[Poison <sprite name=Poison>]</color></b> <b><color=#E3E63BFF>[Exhaust]</color></b>");
    // A buff token without its code names no sprite.
    const BattleLogToken nameless = TokenOf(BattleLogTokenKind::Buff, "");
    // The text is there but the code is empty, which shows that the sprite's name comes from the
    // code and not from the text shown.
    const FixedEntry bare(BattleLogCategory::BuffApplied, false, {BattleLogSegmentView{"Odd", &nameless, BattleLogStyle::None}});
    EXPECT_EQ(BattleLogMarkup::Compose(&bare, false), "<b><color=#8ED2FFFF>[Odd]</color></b>");
}

TEST(LogToastSelection, ByCategoryAndWhetherAnActionLineWasOpen) {
    struct Case {
        BattleLogCategory category;
        bool open;
        bool toast;
    };
    // Card use, buff ends and relics toast even while an action line is open. Heal shows the other
    // rule with both flags: inside an open action it stays quiet, alone it toasts. The last five
    // categories make no toast even with no action open.
    for (const Case c : {Case{BattleLogCategory::CardUsed, true, true}, Case{BattleLogCategory::ActionSkipped, false, true},
                         Case{BattleLogCategory::BuffEnded, true, true}, Case{BattleLogCategory::RelicTriggered, true, true},
                         Case{BattleLogCategory::Heal, true, false}, Case{BattleLogCategory::Heal, false, true},
                         Case{BattleLogCategory::BuffApplied, true, false}, Case{BattleLogCategory::ShieldGained, false, true},
                         Case{BattleLogCategory::Damage, false, false}, Case{BattleLogCategory::Death, false, false},
                         Case{BattleLogCategory::Divider, false, false}, Case{BattleLogCategory::EnemyAction, false, false},
                         Case{BattleLogCategory::HandCardPicked, false, false}}) {
        const FixedEntry entry(c.category, c.open, {});
        EXPECT_EQ(LogToastSpawner::ShouldToast(entry), c.toast) << static_cast<int>(c.category) << " open " << c.open;
    }
}

// A log the test writes entries into.
class WrittenLog final : public domain::IBattleLogService {
public:
    const EntryList& Entries() const override { return entries; }
    void RecordDamage(domain::Creature&, domain::Creature&, const domain::IDamageCard*, int32_t) override {}
    void RecordShieldGained(domain::Creature&, int32_t) override {}
    void RecordHeal(domain::Creature&, int32_t) override {}
    void RecordDeath(domain::Creature&) override {}
    // The entry is listed before the event is raised, so a listener that reads Entries() already
    // finds it. The list keeps the bare address, so the entry must outlive its use in the log.
    void Add(const domain::BattleLogEntry& entry) {
        entries.push_back(&entry);
        OnEntryAdded.Raise(entry);
    }
    EntryList entries;
};

class LogToastTest : public ::testing::Test {
protected:
    LogToastTest() {
        spawner = &world.CreateGameObject("LogToasts").AddComponent<LogToastSpawner>();
        spawner->Bind(&log);
    }
    // Frames of the given length until seconds have passed.
    void Advance(float seconds, float step = 0.05f) {
        // Steps in whole frames. The small tolerance absorbs rounding in the summed t: 0.2 seconds
        // at 0.05 gives four frames, where a sum just short of 0.2 could otherwise add a fifth.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            FrameTime frame;
            frame.DeltaTime = step;
            frame.UnscaledDeltaTime = step;
            world.Tick(frame);
        }
    }
    static float YOf(const LogSpawnCell* cell) { return platform::ui::RectTransform::Of(cell->GetGameObject()).AnchoredPosition().y; }

    platform::engine::World world;
    WrittenLog log;
    LogToastSpawner* spawner = nullptr;
    // Held by pointer because the log keeps the entries' addresses, which must not change when
    // this vector grows.
    std::vector<std::unique_ptr<FixedEntry>> entries;
    std::vector<std::string> texts;

    void Write(BattleLogCategory category, bool open, const char* text) {
        // The text is stored first and the segment is built from the stored string, so the
        // characters last beyond this call.
        texts.emplace_back(text);
        entries.push_back(std::make_unique<FixedEntry>(category, open, std::vector<BattleLogSegmentView>{{texts.back(), nullptr, BattleLogStyle::None}}));
        log.Add(*entries.back());
    }
};

TEST_F(LogToastTest, AToastFadesInHoldsThenRisesOutAndGoes) {
    // Room for the texts up front: if the vector grew between writes, its strings would move away
    // from under the segments of earlier entries.
    texts.reserve(8);
    // A heal inside an open action is logged but makes no toast, so the card line after it is the
    // first one active.
    Write(BattleLogCategory::Heal, true, "inside an action");
    EXPECT_TRUE(spawner->Active().empty());
    Write(BattleLogCategory::CardUsed, false, "Hero plays Strike");
    ASSERT_EQ(spawner->Active().size(), 1u);
    LogSpawnCell* toast = spawner->Active()[0];
    EXPECT_EQ(toast->Text()->Text(), "Hero plays Strike");
    // Read before any frame has run, so the toast starts fully transparent.
    EXPECT_FLOAT_EQ(toast->Opacity(), 0.0f);
    Advance(0.2f);
    EXPECT_FLOAT_EQ(toast->Opacity(), 1.0f);
    // Timeline from the toast's birth: opaque by 0.2 seconds, still holding at 1.6, leaving by 1.8
    // and gone by 2.25.
    Advance(1.4f);
    EXPECT_FALSE(toast->IsExiting());
    Advance(0.2f);
    EXPECT_TRUE(toast->IsExiting());
    Advance(0.45f);
    EXPECT_TRUE(spawner->Active().empty());
}

// Five toasts standing and a sixth arriving: the five move up by its height plus the gap, the
// oldest starts leaving, and the new one starts at the bottom.
TEST_F(LogToastTest, ASixthToastPushesTheOthersUpAndTheOldestOut) {
    texts.reserve(8);
    for (int i = 0; i < 5; ++i) Write(BattleLogCategory::RelicTriggered, false, "relic");
    Advance(0.3f);
    // A copy of the list, so that the five can still be addressed by their old indices after the
    // sixth arrives.
    std::vector<LogSpawnCell*> before = spawner->Active();
    ASSERT_EQ(before.size(), 5u);
    const float step = LogSpawnCell::Height + LogToastSpawner::StackGap;
    // The list runs from oldest to newest while the stack grows upwards: index 0 stands four steps
    // up and index 4 at the bottom.
    EXPECT_FLOAT_EQ(YOf(before[0]), 4 * step);
    EXPECT_FLOAT_EQ(YOf(before[4]), 0.0f);
    Write(BattleLogCategory::BuffEnded, true, "buff ended");
    // The oldest is sent out within the write itself; no frame has passed yet.
    EXPECT_TRUE(before[0]->IsExiting());
    EXPECT_FALSE(before[1]->IsExiting());
    Advance(0.25f);
    // Each has risen one step: index 1 from three steps to four, index 4 from the bottom to one.
    for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(YOf(before[i]), static_cast<float>(5 - i) * step) << i;
    const std::vector<LogSpawnCell*> after = spawner->Active();
    EXPECT_EQ(YOf(after.back()), 0.0f);
    // By now 0.55 seconds have passed since the sixth arrived, enough for the oldest to finish its
    // exit and drop off the list.
    Advance(0.3f);
    EXPECT_EQ(spawner->Active().size(), 5u);

    // Clear empties the list at once, without waiting for exits or a frame.
    spawner->Clear();
    EXPECT_TRUE(spawner->Active().empty());
}

// A burst of lines in one frame (a whole turn played at once): each new toast sends the oldest
// standing one out, so never more than five stand, however many are still leaving.
TEST_F(LogToastTest, ABurstInOneFrameLeavesAtMostFiveStanding) {
    texts.reserve(16);
    for (int i = 0; i < 15; ++i) Write(BattleLogCategory::CardUsed, false, "Hero plays Strike");
    const std::vector<LogSpawnCell*> burst = spawner->Active();
    // All fifteen are still listed, since a leaving toast stays active until its exit ends. A
    // count of standing toasts therefore has to ask IsExiting.
    ASSERT_EQ(burst.size(), 15u);
    size_t standing = 0;
    for (const LogSpawnCell* cell : burst) standing += cell->IsExiting() ? 0 : 1;
    EXPECT_EQ(standing, 5u);
    // Fifteen written less five standing leaves indices 0 to 9 on their way out and 10 to 14 in
    // place.
    for (size_t i = 10; i < 15; ++i) EXPECT_FALSE(burst[i]->IsExiting()) << "the newest five stand: " << i;
    Advance(0.5f);
    EXPECT_EQ(spawner->Active().size(), 5u) << "the ten sent out are gone after their exit";
}

TEST(LogToastSpawnerBinding, WithoutALogItSaysSoAndFollowsNothing) {
    platform::engine::World world;
    LogToastSpawner& spawner = world.CreateGameObject("LogToasts").AddComponent<LogToastSpawner>();
    // The capture must exist before Bind, which is where the error is logged.
    log::LogCapture capture;
    spawner.Bind(nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "[LogToastSpawner]"), 1);
}

}  // namespace
}  // namespace cb::ingame
