#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/format/NumberFormatExtensions.h"
#include "core/pool/IconSprite.h"
#include "domain/creature/CreatureFloatingSpawner.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/IMovePicker.h"
#include "domain/creature/Player.h"
#include "ingame/scene/BehavioralProphesy.h"
#include "ingame/scene/DamageFloating.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/scene/StageHpBar.h"
#include "ingame/scene/StageOverlay.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Animator.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "text/language/LocalizationManager.h"
#include "tests/fixtures/CreatureFixture.h"

// A namespace of its own: the test sources are built as one unit.
namespace overlay_test {

using namespace cb;
using ingame::BehavioralProphesy;
using ingame::DamageFloating;
using ingame::ProphesyOverlapDrop;
using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::RectTransform;

class AtlasIcon final : public core::IIconSprite {
public:
    std::string_view Name() const override { return "attack"; }
    std::string_view AtlasAddress() const override { return "Common/EnemyBehavior"; }
};

// An intent: one step, or a combo of `steps` shown as one marker each.
class Intent final : public domain::IEnemyAction {
public:
    explicit Intent(std::string script) : script_(std::move(script)) {}
    void PerformProphesy(domain::Creature&, domain::IBattleContext*) override {}
    void PerformRemoveProphesy(domain::Creature&, domain::BattleSidesFacet*) override {}
    platform::async::Task<void> PerformExecuteAsync(domain::Creature&, domain::IBattleContext*, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    void AppendBehaviors(std::vector<domain::IEnemyAction*>& out) override {
        if (steps.empty()) out.push_back(this);
        for (Intent* step : steps) out.push_back(step);
    }
    core::IconSpritePtr GetIcon(domain::IBattleContext*) const override { return std::make_shared<AtlasIcon>(); }
    std::string GetDisplayScript(domain::Creature&, domain::IBattleContext*) const override { return script_; }
    std::string DisplayName(domain::IBattleContext*) const override { return script_; }
    std::string Description(domain::IBattleContext*) const override { return script_; }
    std::vector<Intent*> steps;

private:
    std::string script_;
};

class OnePick final : public domain::IMovePicker {
public:
    domain::IEnemyAction* action = nullptr;
    domain::IEnemyAction* Pick(const domain::MoveContext&) override { return action; }
    void Advance(const domain::MoveContext&) override {}
    IMovePicker* CloneForInstance() override { return this; }
};

class Hero final : public domain::Player {
public:
    float CurrentHp() const override { return 50; }
    float MaxHp() const override { return 50; }
    bool IsAlive() const override { return true; }
};

class Field final : public ingame::IFieldSource {
public:
    bool Ready() const override { return true; }
    void Collect(std::vector<const domain::Creature*>& friends, std::vector<ingame::CreatureCardKind>& kinds,
                 std::vector<domain::Creature*>& out) const override {
        friends.assign(1, &hero);
        kinds.assign(1, ingame::CreatureCardKind::Hero);
        out = foes;
    }
    int64_t DeckSize() const override { return 0; }
    int32_t ChapterIndex() const override { return 0; }
    int32_t RoomsEnded() const override { return 0; }

    Hero hero;
    std::vector<domain::Creature*> foes;
};

class StageOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What the run's battle is: no intent markers, no floating texts of its own.
        battle_.withFloating = false;
        root_ = &world_.CreateGameObject("InGame");
        platform::engine::GameObject& ui = world_.CreateGameObject("UIRoot", root_);
        creatures_ = &world_.CreateGameObject("Creatures", &ui);
        creatures_->AddComponent<platform::ui::Canvas>();
        view_ = &root_->AddComponent<ingame::InGameSceneView>(field_);
        const managers::PackagedContent content(testsupport::SourcePath("content"));
        ASSERT_EQ(view_->LoadMotions([&](const std::string& address) { return content.ReadDocument(address); }), "");
        ASSERT_NE(view_->Overlay(), nullptr);
    }
    // An enemy of the test's battle showing the intent (its steps one marker each).
    domain::Enemy& AddEnemy(Intent& intent) {
        auto& picker = pickers_.emplace_back(std::make_unique<OnePick>());
        picker->action = &intent;
        auto& enemy = enemies_.emplace_back(std::make_unique<domain::Enemy>());
        enemy->Construct(&battle_);
        enemy->SetRootSelector(picker.get());
        enemy->Initialize();
        (void)enemy->Spawn("Enemy");
        (void)enemy->SetProphesy();
        field_.foes.push_back(enemy.get());
        return *enemy;
    }
    void Step(float seconds) {
        time_.FrameCount++;
        time_.Time += seconds;
        time_.UnscaledTime = time_.Time;
        time_.DeltaTime = time_.UnscaledDeltaTime = seconds;
        world_.Tick(time_);
    }
    void StepFor(float seconds, float step = 0.02f) {
        for (float t = 0; t + step * 0.5f < seconds; t += step) Step(step);
    }
    ingame::StageOverlay& Overlay() { return *view_->Overlay(); }
    std::vector<const BehavioralProphesy*> MarkersOf(const domain::Creature& creature) {
        std::array<const BehavioralProphesy*, 8> out{};
        const size_t count = Overlay().MarkersOf(creature, out);
        return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count)};
    }
    Vector2 CardAt(const domain::Creature& creature) {
        const ingame::CreatureCard* card = view_->CardOf(creature);
        return card ? RectTransform::Of(*card->Root).AnchoredPosition() : Vector2{NAN, NAN};
    }
    static Vector2 At(const BehavioralProphesy& marker) { return RectTransform::Of(marker.Object()).AnchoredPosition(); }
    std::vector<const DamageFloating*> InFlight() {
        std::vector<const DamageFloating*> out;
        for (const auto& floating : Overlay().Floats().All())
            if (floating->InUse()) out.push_back(floating.get());
        return out;
    }

    domain::test::CombatBindings bindings_;
    platform::loop::FrameLoop loop_{60};
    platform::loop::VirtualClock clock_{loop_};
    domain::test::RecordingBattle battle_;
    std::vector<std::unique_ptr<OnePick>> pickers_;
    std::vector<std::unique_ptr<domain::Enemy>> enemies_;
    platform::engine::World world_;
    FrameTime time_;
    Field field_;
    platform::engine::GameObject* root_ = nullptr;
    platform::engine::GameObject* creatures_ = nullptr;
    ingame::InGameSceneView* view_ = nullptr;
};

// ---- intent markers

// Each enemy's markers stand in a row centred over its card, one slot apart, and move with the
// card when the enemies' cluster is laid out again; each shows the action's atlas icon and its
// value text with the symbols smaller.
TEST_F(StageOverlayTest, TheMarkersFollowTheirCreaturesCards) {
    Intent a("12x2"), b("5"), c("7"), d("3");
    Intent combo("combo");
    combo.steps = {&b, &c, &d};
    struct Case {
        const char* what;
        std::vector<size_t> field;  // which of the enemies stand, in order
    };
    domain::Enemy* made[3] = {&AddEnemy(a), &AddEnemy(combo), &AddEnemy(b)};
    const size_t markersOf[3] = {1, 3, 1};
    for (const Case& c : {Case{"three", {0, 1, 2}}, Case{"the first gone", {1, 2}}, Case{"one", {2}}, Case{"back to three", {0, 1, 2}}}) {
        SCOPED_TRACE(c.what);
        field_.foes.clear();
        for (size_t i : c.field) field_.foes.push_back(made[i]);
        Step(0.02f);
        StepFor(1.0f);  // past the deaths and spawns of the cards
        for (size_t i : c.field) {
            SCOPED_TRACE(i);
            const std::vector<const BehavioralProphesy*> markers = MarkersOf(*made[i]);
            ASSERT_EQ(markers.size(), markersOf[i]);
            const Vector2 card = CardAt(*made[i]);
            for (size_t slot = 0; slot < markers.size(); ++slot) {
                const float offset = BehavioralProphesy::SlotSpacing * (static_cast<float>(slot) - static_cast<float>(markers.size() - 1) * 0.5f);
                EXPECT_EQ(At(*markers[slot]), (Vector2{card.x + offset, card.y + ingame::InGameSceneView::IntentRowY}));
                EXPECT_TRUE(markers[slot]->Object().ActiveInHierarchy());
                EXPECT_EQ(markers[slot]->Icon().GetSprite().address, "Common/EnemyBehavior/attack");
            }
        }
        EXPECT_EQ(Overlay().Markers().InUse(), [&] {
            size_t n = 0;
            for (size_t i : c.field) n += markersOf[i];
            return n;
        }());
    }
    EXPECT_EQ(MarkersOf(*made[0]).front()->Value().Text(), "12<size=60%>x</size>2");
}

// A new display of the enemy's intent replaces its markers; a withdrawn one leaves none; the
// markers go back to the pool and the next display takes them again.
TEST_F(StageOverlayTest, ANewOrWithdrawnIntentReplacesTheMarkersFromThePool) {
    Intent a("4"), b("6");
    Intent combo("combo");
    combo.steps = {&a, &b};
    domain::Enemy& enemy = AddEnemy(a);
    Step(0.02f);
    ASSERT_EQ(MarkersOf(enemy).size(), 1u);
    EXPECT_EQ(MarkersOf(enemy).front()->Behavior(), &a);

    pickers_.front()->action = &combo;
    (void)enemy.SetProphesy();
    Step(0.02f);
    ASSERT_EQ(MarkersOf(enemy).size(), 2u);
    EXPECT_EQ(MarkersOf(enemy)[1]->Behavior(), &b);
    EXPECT_EQ(Overlay().Markers().InUse(), 2u);
    const size_t made = Overlay().Markers().Made();

    enemy.RemoveProphesy();
    Step(0.02f);
    EXPECT_TRUE(MarkersOf(enemy).empty());
    EXPECT_EQ(Overlay().Markers().InUse(), 0u);
    EXPECT_TRUE(Overlay().Markers().Registered().empty());

    (void)enemy.SetProphesy();
    Step(0.02f);
    EXPECT_EQ(MarkersOf(enemy).size(), 2u);
    EXPECT_EQ(Overlay().Markers().Made(), made);
}

// The layout pass: a row above the ceiling comes down to it; with three rows the middle one by
// centre drops a gap below each neighbour it overlaps; two rows never drop.
TEST(ProphesyOverlapDropTest, RowsKeepUnderTheCeilingAndTheMiddleOfThreeDrops) {
    using Group = ProphesyOverlapDrop::Group;
    struct Case {
        const char* what;
        std::vector<Rect> rows;  // in field order
        std::optional<float> ceiling;
        float screenHeight;
        std::vector<float> shifts;  // per row, in field order
    };
    const std::vector<Case> cases{
        {"apart", {{-300, 500, 76, 76}, {-38, 500, 76, 76}, {224, 500, 76, 76}}, std::nullopt, 2160, {0, 0, 0}},
        {"middle overlaps the left", {{-300, 500, 200, 76}, {-120, 500, 240, 76}, {224, 500, 76, 76}}, std::nullopt, 2160, {0, -88, 0}},
        {"gap at half height", {{-300, 500, 200, 76}, {-120, 500, 240, 76}, {224, 500, 76, 76}}, std::nullopt, 1080, {0, -82, 0}},
        {"middle overlaps both, below the lower", {{-300, 520, 200, 76}, {-120, 500, 240, 76}, {100, 480, 200, 76}}, std::nullopt, 2160,
         {0, -108, 0}},
        {"touching edges", {{-300, 500, 180, 76}, {-120, 500, 240, 76}, {120, 500, 76, 76}}, std::nullopt, 2160, {0, 0, 0}},
        {"already below", {{-300, 600, 200, 76}, {-120, 400, 240, 76}, {224, 500, 76, 76}}, std::nullopt, 2160, {0, 0, 0}},
        {"two rows never drop", {{-300, 500, 200, 76}, {-120, 500, 240, 76}}, std::nullopt, 2160, {0, 0}},
        {"ceiling", {{-300, 500, 76, 76}, {-38, 560, 76, 76}}, 600.0f, 2160, {0, -36}},
        {"ceiling, then the drop", {{-300, 560, 200, 76}, {-120, 500, 240, 76}, {224, 500, 76, 76}}, 600.0f, 2160, {-36, -64, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Group> groups;
        for (size_t i = 0; i < c.rows.size(); ++i) groups.push_back({static_cast<int32_t>(i), static_cast<int32_t>(i), c.rows[i], 0});
        ProphesyOverlapDrop::Apply(groups, c.ceiling, c.screenHeight);
        std::vector<float> shifts(c.rows.size());
        for (const Group& g : groups) {
            shifts[static_cast<size_t>(g.Index)] = g.Shift;
            EXPECT_FLOAT_EQ(g.Rect.y, c.rows[static_cast<size_t>(g.Index)].y + g.Shift);
        }
        EXPECT_EQ(shifts, c.shifts);
    }
    // Rows with one centre: the owners' order decides which is the middle.
    std::vector<Group> same{{2, 0, {-100, 500, 200, 76}, 0}, {0, 1, {-100, 520, 200, 76}, 0}, {1, 2, {-100, 540, 200, 76}, 0}};
    ProphesyOverlapDrop::Apply(same, std::nullopt, 2160);
    EXPECT_EQ(same[1].Index, 2);
    EXPECT_FLOAT_EQ(same[1].Shift, 500 - 12 - (540 + 76));
}

// On the stage: the middle enemy's long row overlapping its left neighbour's drops under it.
TEST_F(StageOverlayTest, TheMiddleRowOfThreeDropsUnderANeighbourItOverlaps) {
    Intent one("1"), s1("1"), s2("2"), s3("3"), s4("4"), s5("5");
    Intent wide("wide");
    wide.steps = {&s1, &s2, &s3, &s4, &s5};
    domain::Enemy& left = AddEnemy(one);
    domain::Enemy& middle = AddEnemy(wide);
    domain::Enemy& right = AddEnemy(one);
    Step(0.02f);
    const float rowY = CardAt(left).y + ingame::InGameSceneView::IntentRowY;
    EXPECT_EQ(At(*MarkersOf(left).front()).y, rowY);
    EXPECT_EQ(At(*MarkersOf(right).front()).y, rowY);
    for (const BehavioralProphesy* marker : MarkersOf(middle)) EXPECT_EQ(At(*marker).y, rowY - BehavioralProphesy::Size - ProphesyOverlapDrop::Gap);
    // Frame after frame the drop stays the same: the followers place the rows anew first.
    StepFor(0.1f);
    for (const BehavioralProphesy* marker : MarkersOf(middle)) EXPECT_EQ(At(*marker).y, rowY - BehavioralProphesy::Size - ProphesyOverlapDrop::Gap);
}

// A death releases the enemy's markers at once (inside the battle's death), its bar hides, its
// card plays the death and goes back to the pool with the bar; the next enemy takes the card,
// the bar and the markers again without making new ones.
TEST_F(StageOverlayTest, ADeathReleasesTheMarkersAndTheBarToTheirPools) {
    Intent a("9");
    domain::Enemy& doomed = AddEnemy(a);
    domain::Enemy& standing = AddEnemy(a);
    Step(0.02f);
    StepFor(0.5f);
    const BehavioralProphesy* marker = MarkersOf(doomed).front();
    const ingame::CreatureCard* card = view_->CardOf(doomed);
    ASSERT_NE(card, nullptr);
    const ingame::StageHpBar* bar = card->Bar.get();
    const size_t markersMade = Overlay().Markers().Made();
    const int objects = creatures_->ChildCount();

    doomed.Death();
    EXPECT_FALSE(marker->InUse());
    EXPECT_FALSE(marker->Object().ActiveSelf());
    EXPECT_EQ(marker->Owner(), nullptr);
    EXPECT_EQ(Overlay().Markers().InUse(), 1u);
    field_.foes = {&standing};
    Step(0.02f);
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(view_->LeavingCards(), 1u);
    EXPECT_EQ(MarkersOf(doomed).size(), 0u);
    EXPECT_EQ(MarkersOf(standing).size(), 1u);
    StepFor(0.7f);
    EXPECT_EQ(view_->LeavingCards(), 0u);

    domain::Enemy& next = AddEnemy(a);
    field_.foes = {&standing, &next};
    Step(0.02f);
    EXPECT_EQ(MarkersOf(next).size(), 1u);
    EXPECT_EQ(MarkersOf(next).front(), marker);
    EXPECT_EQ(view_->CardOf(next)->Bar.get(), bar);
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(Overlay().Markers().Made(), markersMade);
    EXPECT_EQ(creatures_->ChildCount(), objects);
}

TEST(BehavioralProphesyTest, TheValueTextShowsItsSymbolsSmallerAndKeepsMarkup) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case c : {Case{"12x2", "12<size=60%>x</size>2"}, Case{"30", "30"}, Case{"1.5", "1.5"}, Case{"", ""},
                         Case{"50%", "50<size=60%>%</size>"}, Case{"x3 hits", "<size=60%>x</size>3<size=60%> hits</size>"},
                         Case{"<b>3</b>x", "<b>3</b><size=60%>x</size>"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BehavioralProphesy::ShrinkSymbols(c.text), c.shown);
    }
    EXPECT_EQ(BehavioralProphesy::IconAddress("Common/Buff", "Burn"), "Common/Buff/Burn");
    EXPECT_EQ(BehavioralProphesy::IconAddress("", "Burn"), "");
    EXPECT_EQ(BehavioralProphesy::SlotPosition({10, 20}, 0, 0), (Vector2{10, 20}));
    EXPECT_EQ(BehavioralProphesy::SlotPosition({10, 20}, 2, 3), (Vector2{10 + BehavioralProphesy::SlotSpacing, 20}));
}

// ---- floating texts

// A palette document whose entries each have colours of their own, so the entry used shows.
std::string DistinctPalette() {
    std::string doc = "{";
    int i = 1;
    for (std::string_view name : ingame::DamageFloatingPaletteSO::EntryNames) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02X0000", i * 10);
        char other[16];
        std::snprintf(other, sizeof other, "#00%02X00", i * 10);
        if (i > 1) doc += ",";
        doc += "\"" + std::string(name) + "\": {\"mode\": 3, \"topLeft\": \"" + colour + "\", \"topRight\": \"" + other +
               "\", \"bottomLeft\": \"#000000\", \"bottomRight\": \"#FFFFFF80\"}";
        ++i;
    }
    return doc + "}";
}

// Each kind of hit takes its own entry, critical or not; an unlisted kind the normal ones.
TEST(DamageFloatingPaletteTest, EachKindOfTextTakesItsOwnEntry) {
    auto palette = ingame::DamageFloatingPaletteSO::Parse(DistinctPalette(), "palette.json");
    ASSERT_TRUE(palette.Ok()) << palette.Error;
    const auto red = [](const ingame::FloatingGradient& g) { return static_cast<int>(std::lround(g.topLeft.r * 255)) / 10; };
    struct Case {
        domain::DamageKind kind;
        bool critical;
        int entry;  // 1-based, in the document's order
    };
    for (const Case c : {Case{domain::DamageKind::Normal, false, 1}, Case{domain::DamageKind::Normal, true, 2}, Case{domain::DamageKind::Burn, false, 3},
                         Case{domain::DamageKind::Burn, true, 4}, Case{domain::DamageKind::Pain, false, 5}, Case{domain::DamageKind::Pain, true, 6},
                         Case{domain::DamageKind::Thorn, false, 7}, Case{domain::DamageKind::Thorn, true, 8}, Case{domain::DamageKind::Frost, false, 9},
                         Case{domain::DamageKind::Frost, true, 10}, Case{static_cast<domain::DamageKind>(9), false, 1},
                         Case{static_cast<domain::DamageKind>(9), true, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + (c.critical ? 1 : 0));
        EXPECT_EQ(red(palette.Value.Damage(c.kind, c.critical)), c.entry);
    }
    EXPECT_EQ(red(palette.Value.Heal()), 11);
    EXPECT_EQ(red(palette.Value.Evade()), 12);
    EXPECT_EQ(red(palette.Value.HitFail()), 13);
    EXPECT_EQ(red(palette.Value.Immune()), 14);
    EXPECT_EQ(palette.Value.Immune().bottomRight, (Color{1, 1, 1, 128.0f / 255.0f}));

    // Every entry must be there: the palette has no colours of its own.
    std::string missing = DistinctPalette();
    missing.replace(missing.find("\"frostCrit\""), 11, "\"frostCrlt\"");
    auto refused = ingame::DamageFloatingPaletteSO::Parse(missing, "palette.json");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error, "palette.json: /frostCrit: missing");
    std::string badColour = DistinctPalette();
    badColour.replace(badColour.find("#000000"), 7, "black!!");
    EXPECT_NE(ingame::DamageFloatingPaletteSO::Parse(badColour, "palette.json").Error.find("/normal/bottomLeft"), std::string::npos);
}

TEST(DamageFloatingPaletteTest, AGradientsModeChoosesItsCorners) {
    const Color tl{1, 0, 0, 1}, tr{0, 1, 0, 1}, bl{0, 0, 1, 1}, br{1, 1, 0, 1};
    struct Case {
        int32_t mode;
        platform::ui::VertexGradient corners;
    };
    for (const Case& c : {Case{0, {tl, tl, tl, tl}}, Case{1, {tl, tr, tl, tr}}, Case{2, {tl, tl, bl, bl}}, Case{3, {tl, tr, bl, br}},
                         Case{7, {tl, tr, bl, br}}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ((ingame::FloatingGradient{c.mode, tl, tr, bl, br}.ToVertexGradient()), c.corners);
    }
}

// The next pop motion never repeats the last one; the first may be any.
TEST(DamageFloatingTest, PickNextNeverRepeatsTheLastMotion) {
    struct Case {
        int32_t count, last, rolled, picked;
    };
    for (const Case c : {Case{1, -1, 0, 0}, Case{1, 0, 0, 0}, Case{5, -1, 4, 4}, Case{5, -1, 0, 0}, Case{5, 2, 1, 1}, Case{5, 2, 2, 3},
                         Case{5, 2, 3, 4}, Case{5, 0, 0, 1}, Case{5, 4, 3, 3}}) {
        SCOPED_TRACE(std::to_string(c.count) + " after " + std::to_string(c.last) + " rolling " + std::to_string(c.rolled));
        int32_t asked = -1;
        const int32_t picked = DamageFloating::PickNext(c.count, c.last, [&](int32_t n) {
            asked = n;
            return c.rolled;
        });
        EXPECT_EQ(picked, c.picked);
        if (c.count >= 2) {
            EXPECT_EQ(asked, c.last < 0 ? c.count : c.count - 1);
        }
    }
}

// What each text shows on the stage: the number's text from digit sprites or the word, the
// palette's entry for its kind, and a motion of its group; the pop motions of hits never
// repeat, the critical ones against their own history.
TEST_F(StageOverlayTest, EachFloatingTextShowsItsTextColoursAndMotion) {
    Intent a("1");
    domain::Enemy& enemy = AddEnemy(a);
    Step(0.02f);
    auto palette = ingame::DamageFloatingPaletteSO::Parse(DistinctPalette(), "palette.json");
    ASSERT_TRUE(palette.Ok());
    Overlay().SetPalette(palette.Value);
    const std::vector<int32_t> pops = DamageFloating::StateHashes(DamageFloating::PopPrefix, DamageFloating::PopCount);
    const std::vector<int32_t> crits = DamageFloating::StateHashes(DamageFloating::CritPrefix, DamageFloating::CritCount);
    const int32_t heal = platform::anim::Animator::StringToHash(DamageFloating::HealStateName);
    enum class Motion { Pop, Crit, Heal };
    struct Case {
        const char* what;
        void (*tell)(domain::Creature*);
        const char* digits;  // empty: a word
        const char* word;
        const ingame::FloatingGradient& (*entry)(const ingame::DamageFloatingPaletteSO&);
        Motion motion;
    };
    const Case cases[] = {
        {"damage", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnDamage(c, 12, domain::DamageKind::Normal); }, "12", "",
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Damage(domain::DamageKind::Normal, false); },
         Motion::Pop},
        {"burn 1500", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnDamage(c, 1500, domain::DamageKind::Burn); }, "1.50K", "",
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Damage(domain::DamageKind::Burn, false); },
         Motion::Pop},
        {"critical frost", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnCriticalDamage(c, 40, domain::DamageKind::Frost); }, "40",
         "", [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Damage(domain::DamageKind::Frost, true); },
         Motion::Crit},
        {"zero", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnDamage(c, 0, domain::DamageKind::Thorn); }, "0", "",
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Damage(domain::DamageKind::Thorn, false); },
         Motion::Pop},
        {"heal", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnHeal(c, 30); }, "+30", "",
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Heal(); }, Motion::Heal},
        {"evade", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnMiss(c); }, "", DamageFloating::EvadeKey,
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Evade(); }, Motion::Heal},
        {"hit fail", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnHitFail(c); }, "", DamageFloating::HitFailKey,
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.HitFail(); }, Motion::Heal},
        {"immune", [](domain::Creature* c) { domain::CreatureFloatingSpawner::SpawnImmune(c); }, "", DamageFloating::ImmuneKey,
         [](const ingame::DamageFloatingPaletteSO& p) -> const ingame::FloatingGradient& { return p.Immune(); }, Motion::Heal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepFor(1.5f);  // every earlier text has ended
        ASSERT_TRUE(InFlight().empty());
        c.tell(&enemy);
        EXPECT_TRUE(InFlight().empty());  // shown at the frame's end, not inside the battle's call
        Step(0.02f);
        const std::vector<const DamageFloating*> flying = InFlight();
        ASSERT_EQ(flying.size(), 1u);
        const DamageFloating& text = *flying.front();
        const platform::ui::VertexGradient expected = c.entry(palette.Value).ToVertexGradient();
        if (*c.digits) {
            EXPECT_EQ(text.Digits().Text(), c.digits);
            EXPECT_EQ(text.Word().Text(), "");
            EXPECT_EQ(text.Digits().Gradient(), expected);
        } else {
            EXPECT_EQ(text.Word().Text(), text::LocalizationManager::GetLocalizedString(c.word));
            EXPECT_EQ(text.Digits().Text(), "");
            EXPECT_EQ(text.Word().Gradient(), expected);
        }
        const std::vector<int32_t>& group = c.motion == Motion::Pop ? pops : c.motion == Motion::Crit ? crits : std::vector<int32_t>{heal};
        EXPECT_NE(std::find(group.begin(), group.end(), text.PlayedState()), group.end());
        // Over its creature's card.
        EXPECT_EQ(RectTransform::Of(text.Object()).AnchoredPosition(), CardAt(enemy));
    }

    // Twelve hits in one frame, a critical one amid them: no pop motion twice in a row, the
    // critical one chosen from its own.
    StepFor(1.5f);
    for (int i = 0; i < 12; ++i) {
        if (i == 6) domain::CreatureFloatingSpawner::SpawnCriticalDamage(&enemy, 99, domain::DamageKind::Normal);
        domain::CreatureFloatingSpawner::SpawnDamage(&enemy, i + 1, domain::DamageKind::Normal);
    }
    Step(0.02f);
    std::vector<int32_t> played;
    for (const DamageFloating* text : InFlight()) {
        if (text->Digits().Text() == "99") {
            EXPECT_NE(std::find(crits.begin(), crits.end(), text->PlayedState()), crits.end());
            continue;
        }
        played.push_back(text->PlayedState());
    }
    ASSERT_EQ(played.size(), 12u);
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << i;
}

// A text lives for its motion's clip in game time and then goes back to the pool, which hands
// it out again: twenty in flight, then twenty more, make no new ones.
TEST_F(StageOverlayTest, TextsLiveForTheirClipOnTheGameClockAndAreReused) {
    Intent a("1");
    domain::Enemy& enemy = AddEnemy(a);
    Step(0.02f);
    domain::CreatureFloatingSpawner::SpawnHeal(&enemy, 5);
    Step(0.02f);
    ASSERT_EQ(InFlight().size(), 1u);
    // The heal motion is 0.9 s long.
    StepFor(0.84f);
    EXPECT_EQ(InFlight().size(), 1u);
    StepFor(0.08f);
    EXPECT_TRUE(InFlight().empty());
    // An ended text shows nothing.
    for (const auto& text : Overlay().Floats().All()) {
        EXPECT_EQ(text->Digits().Text(), "");
        EXPECT_EQ(text->Word().Text(), "");
    }

    for (int i = 0; i < 20; ++i) domain::CreatureFloatingSpawner::SpawnDamage(&enemy, i, domain::DamageKind::Normal);
    Step(0.02f);
    EXPECT_EQ(InFlight().size(), 20u);
    const size_t made = Overlay().Floats().Made();
    StepFor(1.5f);
    EXPECT_TRUE(InFlight().empty());
    for (int i = 0; i < 20; ++i) domain::CreatureFloatingSpawner::SpawnDamage(&enemy, i, domain::DamageKind::Normal);
    Step(0.02f);
    EXPECT_EQ(InFlight().size(), 20u);
    EXPECT_EQ(Overlay().Floats().Made(), made);
    // A scale never compounds on reuse.
    for (const DamageFloating* text : InFlight()) EXPECT_EQ(text->Object().GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

// The numbers' text is the shared short unit text, written without allocating: every value
// from 0 to 200000, and samples of the millions and billions, both signs.
TEST(DamageFloatingTest, TheUnitTextIsTheSharedShortUnitText) {
    std::array<char, 16> out;
    const auto check = [&out](int32_t value) {
        const size_t length = DamageFloating::UnitText(value, out);
        const std::string expected = core::NumberFormatExtensions::ToUnitString(value);
        if (std::string_view(out.data(), length) != expected) {
            ADD_FAILURE() << value << ": " << std::string_view(out.data(), length) << " against " << expected;
            return false;
        }
        return true;
    };
    for (int32_t v = 0; v <= 200000; ++v)
        if (!check(v) || !check(-v)) break;
    for (int32_t v : {999999, 1000000, 1004999, 1005000, 1125000, 123456789, 999994999, 999995000, 2147483647, -2147483647 - 1}) check(v);
    EXPECT_EQ(std::string_view(out.data(), DamageFloating::UnitText(1500, out)), "1.50K");
}

// The digits: each character a sprite of the digit atlas at the size asked for, drawn in bands
// of one colour on whole pixels (so each band is a plain copy), centred; a vertical gradient
// takes two rows per character, coloured at their middles, times the graphic's colour;
// characters the atlas lacks are skipped.
TEST(DamageDigitsTest, EachCharacterIsBandsOfItsSpriteOnWholePixelsCentred) {
    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("Digits");
    RectTransform& rect = RectTransform::Of(go);
    rect.SetSizeDelta({400, 100});
    ingame::DamageDigits& digits = go.AddComponent<ingame::DamageDigits>();
    digits.SetText("-1.5Kq");
    digits.SetCellSize(61);  // the nearest size the atlas has
    EXPECT_EQ(digits.CellSize(), 64.0f);
    const Color top{1, 0, 0, 1}, bottom{0, 0, 1, 1};
    digits.SetGradient(platform::ui::VertexGradient{top, top, bottom, bottom});
    digits.SetColor({1, 1, 1, 0.5f});
    const platform::ui::UiMesh& mesh = digits.Mesh();
    // The top bands of every character, then the bottom ones: one run and one quad each.
    ASSERT_EQ(mesh.Runs().size(), 10u);
    ASSERT_EQ(mesh.Vertices().size(), 10u * 4);
    const char* names[] = {"Minus", "1", "Dot", "5", "K"};
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_NE(mesh.Runs()[i].texture.sprite, nullptr);
        EXPECT_EQ(mesh.Runs()[i].texture.sprite->address, std::string("Common/DamageDigits/") + names[i % 5] + "_64");
    }
    for (size_t q = 0; q < mesh.Vertices().size() / 4; ++q) {
        SCOPED_TRACE(q);
        const bool topBand = q < 5;
        const Color expected = Color::Lerp(top, bottom, topBand ? 0.25f : 0.75f) * Color{1, 1, 1, 0.5f};
        for (size_t k = 0; k < 4; ++k) {
            const auto& v = mesh.Vertices()[q * 4 + k];
            EXPECT_NEAR(v.color.r, expected.r, 0.02f);
            EXPECT_NEAR(v.color.b, expected.b, 0.02f);
            EXPECT_EQ(v.color.a, 0.5f);
            EXPECT_EQ(v.position.x, std::round(v.position.x));
            EXPECT_EQ(v.position.y, std::round(v.position.y));
        }
        // A character's two bands meet: the top one stands on the bottom one.
        if (topBand) {
            float topLow = 1e9f, bottomHigh = -1e9f;
            for (size_t k = 0; k < 4; ++k) {
                topLow = std::min(topLow, mesh.Vertices()[q * 4 + k].position.y);
                bottomHigh = std::max(bottomHigh, mesh.Vertices()[(q + 5) * 4 + k].position.y);
            }
            EXPECT_EQ(topLow, bottomHigh);
        }
    }
    float left = 1e9f, right = -1e9f;
    for (const auto& v : mesh.Vertices()) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
    }
    const Rect r = rect.GetRect();
    EXPECT_NEAR((left + right) * 0.5f, r.x + r.width * 0.5f, 2.0f);
    // A single colour: one quad a character.
    digits.SetGradient(platform::ui::VertexGradient{top, top, top, top});
    EXPECT_EQ(digits.Mesh().Vertices().size(), 5u * 4);
    // Four corners: two by two bands a character.
    digits.SetGradient(platform::ui::VertexGradient{top, bottom, bottom, top});
    EXPECT_EQ(digits.Mesh().Vertices().size(), 5u * 4 * 4);
}

}  // namespace overlay_test
