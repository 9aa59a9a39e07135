// The person's turn-end question in a real battle on a virtual clock: the turn-end button
// tapped with playable cards left opens the shipped yes/no popup with its toggle, and the
// person's answer decides whether the turn ends and whether the question comes again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/table/InGameSessionFlags.h"
#include "battle/table/UICardHands.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/hand/TurnEndQuestion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/HandBattle.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::ingame {
namespace {

// What one run of AnswerOnce observed; an early return there leaves the later fields at these
// defaults.
struct Asked {
    bool turnEnded = false;
    bool skipAfter = false;
    int questions = 0;
};

// Taps the turn-end button with cards left, answers the popup as given, then taps it again.
Asked AnswerOnce(bool tickToggle, bool ok) {
    // The flags are static and outlive a battle, so a toggle ticked in one case would silence the
    // question in the next. Resetting here as well as at the end covers a run that returned early.
    battle::InGameSessionFlags::ResetStatics();
    Asked out;
    test::HandBattle battle(testsupport::SourcePath("content"), 6, {{"Slime", 300}}, {"Strike", "Strike", "Jab", "Cleave"});
    EXPECT_EQ(battle.problem, "");
    // Runs once per case in the same process, so repeated registration must report an empty list
    // too.
    EXPECT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
    managers::PackagedContent content(testsupport::SourcePath("content"));
    ui::PrefabDocumentAssets documents{battle.world, [&content](const std::string& a) { return content.ReadDocument(a); }};
    ui::UIManager service{battle.world, documents, [&content](std::string a) -> platform::async::Task<bool> { co_return content.Resolve(a).has_value(); }};
    battle::HeadlessCardTablePrompt& prompt = battle.Context().CardTablePrompt();
    // Set before Start, so the prompt already leads to the real popup when the button is tapped.
    prompt.Question = [&service](platform::async::CancellationToken ct) { return TurnEndQuestion::AskAsync(service, std::move(ct)); };
    battle.Start();
    if (!battle.WaitForInput()) {
        ADD_FAILURE() << "the hero's first turn";
        return out;
    }
    const auto frames = [&battle](int n) {
        for (int i = 0; i < n; ++i) battle.clock.StepFrame();
    };
    const Vector2 turnEnd = platform::ui::RectTransform::Of(*battle.zone->TurnEndButton()).AnchoredPosition();
    // Taken before the tap, as the baseline for telling whether the turn moved on.
    const int32_t turnsBefore = battle.Context().BattleHandler()->TurnCount();
    battle.events.Tap(0, turnEnd);
    frames(2);
    if (!service.IsOpen(ui::YesNoToggleMessage::Key)) {
        ADD_FAILURE() << "the question did not open";
        return out;
    }
    auto* popup = service.Root().GetComponentInChildren<ui::YesNoToggleMessage>();
    // The taps below use fixed points, so the popup's canvas gets a fixed size to match.
    if (auto* canvas = popup ? popup->GetGameObject().GetComponent<platform::ui::Canvas>() : nullptr) canvas->SetScreenSize({1080, 2160});
    frames(30);
    // The toggle comes first because the answer closes the popup.
    if (tickToggle) battle.events.Tap(0, {275, 1040});
    battle.events.Tap(0, ok ? Vector2{750, 830} : Vector2{330, 830});
    frames(2);
    EXPECT_FALSE(service.IsOpen(ui::YesNoToggleMessage::Key)) << "the answer closes it";
    // Either sign is enough: the hero's manual turn is over, or the count has changed because a
    // later turn has already begun.
    out.turnEnded = !battle.Context().BattleHandler()->IsManualAllyTurn() || battle.Context().BattleHandler()->TurnCount() != turnsBefore;
    frames(30);
    out.skipAfter = battle::InGameSessionFlags::SkipTurnEndWarning();
    // Read before the second tap, whose question is added by hand below. Cancel without the toggle
    // gives 1 + 1 = 2; cancel with it finds no popup and stays at 1.
    out.questions = prompt.Questions;
    // After an ended turn there is no second tap, so both OK cases expect one question.
    if (!out.turnEnded) {
        // Asked again only when the toggle was left off.
        battle.events.Tap(0, turnEnd);
        frames(2);
        if (service.IsOpen(ui::YesNoToggleMessage::Key)) ++out.questions;
    }
    battle::InGameSessionFlags::ResetStatics();
    return out;
}

TEST(TurnEndQuestionTest, ThePersonsAnswerDecidesTheTurnAndTheNextQuestion) {
    struct Case {
        const char* name;
        bool tick, ok;
        bool turnEnded, skip;
        int questions;
    };
    // The four pairings of toggle and answer: the answer alone decides turnEnded, the toggle alone
    // decides skip.
    const Case cases[] = {
        {"OK ends the turn", false, true, true, false, 1},
        {"OK with the toggle ends it and silences the question", true, true, true, true, 1},
        {"cancel keeps the turn and asks again next time", false, false, false, false, 2},
        {"cancel with the toggle keeps the turn and the next tap ends it unasked", true, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case plays a fresh battle, so no turn or popup carries over.
        const Asked got = AnswerOnce(c.tick, c.ok);
        EXPECT_EQ(got.turnEnded, c.turnEnded);
        EXPECT_EQ(got.skipAfter, c.skip);
        EXPECT_EQ(got.questions, c.questions);
    }
}

}  // namespace
}  // namespace cb::ingame
