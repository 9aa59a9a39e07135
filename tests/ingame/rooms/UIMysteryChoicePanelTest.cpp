// The mystery panel as the event walk's view, driven by taps on the virtual clock: slots and their
// states, selection and confirmation, the background, narrator and character lines, the leave
// button, an abort; and the event room's widgets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/graph/mystery/IMysteryView.h"
#include "ingame/rooms/EventRoom.h"
#include "ingame/rooms/UIBuddyCardView.h"
#include "ingame/rooms/UIMysteryChoicePanel.h"
#include "platform/async/Task.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

using domain::DialogueType;
using domain::EventNpcAniName;
using domain::MROption;
using domain::MROptionState;

// Drives the mystery panel the way an event walk does: a room from OpenRoom starts a pick, a line
// or the end as a task, the test taps slots or the background, and the virtual clock steps frames
// until the task completes. The panel fixture keeps the room and the panel side by side, so a test
// can act on one and read the other. Further tests exercise the dialogue box, the character, the
// slot button and the environment on a bare object, and the buddy card grid as pure arithmetic.
MROption Option(std::string title, MROptionState state, std::string description = "") {
    MROption option;
    option.Script = std::move(title);
    option.Description = std::move(description);
    option.State = state;
    return option;
}

class MysteryPanelTest : public ::testing::Test {
protected:
    // The order matters. The abort cancels a wait that a failed assertion may have left open, two
    // frames let the cancelled task run to its end, and only then do the room and the scheduler
    // go. This body runs before the members are destroyed, so the panel and the world still exist
    // here.
    ~MysteryPanelTest() override {
        panel.AbortRoom();
        clock.StepFrames(2);
        room.reset();
        frames.Scheduler().Shutdown();
    }
    // When a room is already open, a test resets it first, so that the old room's end cannot hide
    // the panel after the new one has opened.
    void Open() { room = panel.OpenRoom(nullptr); }
    // Frames until the panel waits for a tap (or the budget runs out).
    bool UntilPick() { return clock.RunUntil([&] { return panel.AwaitingPick(); }, 200); }

    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    UIMysteryChoicePanel& panel = UIMysteryChoicePanel::Create(world);
    std::unique_ptr<domain::IMysteryView> room;
};

TEST_F(MysteryPanelTest, AGrayOptionIsDimmedAndDeafAndTheSelectedActiveOneIsConfirmed) {
    Open();
    auto pick = room->PickAsync({Option("Pray", MROptionState::Active), Option("Steal", MROptionState::Gray)}, {});
    ASSERT_TRUE(UntilPick());
    ASSERT_EQ(panel.SlotCount(), 2u);
    EXPECT_EQ(panel.Slot(0)->GetGameObject().Name(), "Slot_00");
    EXPECT_EQ(panel.Slot(1)->GetGameObject().Name(), "Slot_01");
    EXPECT_EQ(panel.Slot(0)->Title(), "Pray");
    EXPECT_EQ(panel.Slot(1)->State(), EventSlotButton::SlotState::Disable);

    // Both taps go to the gray slot, on its body and on its select button, because neither way may
    // select it.
    panel.Slot(1)->OnBodyClicked();
    panel.Slot(1)->OnSelectButtonClicked();
    EXPECT_EQ(panel.Selected(), nullptr) << "a gray option cannot be selected";
    // A confirmation without a selection does nothing.
    panel.OnSlotConfirmed();
    clock.StepFrames(3);
    EXPECT_FALSE(pick.IsCompleted());

    // Tapping a slot's body toggles the selection, and the background is shown only while
    // something is selected.
    panel.Slot(0)->OnBodyClicked();
    EXPECT_EQ(panel.Selected(), panel.Slot(0));
    EXPECT_EQ(panel.Slot(0)->State(), EventSlotButton::SlotState::Select);
    EXPECT_TRUE(panel.BackgroundShown());
    panel.Slot(0)->OnBodyClicked();
    EXPECT_EQ(panel.Selected(), nullptr) << "a second tap deselects";
    EXPECT_FALSE(panel.BackgroundShown());

    // Choosing takes two steps: the body selects, then the select button confirms. The result is
    // the option's index in the list given to PickAsync, here 0 for "Pray".
    panel.Slot(0)->OnBodyClicked();
    panel.Slot(0)->OnSelectButtonClicked();
    ASSERT_TRUE(clock.RunUntil([&] { return pick.IsCompleted(); }, 100));
    EXPECT_EQ(pick.Result(), 0);
    EXPECT_EQ(panel.SlotCount(), 0u) << "the slots go once the panel has slid away";
}

TEST_F(MysteryPanelTest, AChoiceWithoutASelectableOptionEndsTheEventAtOnce) {
    Open();
    auto pick = room->PickAsync({Option("A", MROptionState::Gray), Option("B", MROptionState::Gray)}, {});
    // No frame is stepped before this check: the task must already be complete when PickAsync
    // returns. With two gray options the result is 2, one past the last valid index, and no slots
    // are built.
    ASSERT_TRUE(pick.IsCompletedSuccessfully());
    EXPECT_EQ(pick.Result(), 2) << "an index outside the list";
    EXPECT_EQ(panel.SlotCount(), 0u);
    EXPECT_FALSE(panel.AwaitingPick());
}

TEST_F(MysteryPanelTest, TheBackgroundDeselectsDuringAChoiceAndAdvancesANarratorLine) {
    Open();
    auto pick = room->PickAsync({Option("A", MROptionState::Active), Option("B", MROptionState::Active)}, {});
    ASSERT_TRUE(UntilPick());
    // Slot 1 is selected first and slot 0 second, so slot 1 falling back to Normal shows that at
    // most one slot is selected at a time.
    panel.Slot(1)->OnBodyClicked();
    panel.Slot(0)->OnBodyClicked();
    EXPECT_EQ(panel.Slot(1)->State(), EventSlotButton::SlotState::Normal) << "selecting another deselects the first";
    // The same background tap has two meanings, decided by what the panel is waiting for. During a
    // pick it clears the selection and leaves the pick open, which the confirmation of slot 1
    // below relies on; during a narrator line it completes the line.
    panel.OnBackgroundClicked();
    EXPECT_EQ(panel.Selected(), nullptr);
    EXPECT_EQ(panel.Slot(0)->State(), EventSlotButton::SlotState::Normal);
    panel.Slot(1)->OnBodyClicked();
    panel.Slot(1)->OnSelectButtonClicked();
    ASSERT_TRUE(clock.RunUntil([&] { return pick.IsCompleted(); }, 100));
    EXPECT_EQ(pick.Result(), 1);

    auto line = room->ShowLineAsync("The wind howls.", DialogueType::Narration, EventNpcAniName::Default, {});
    clock.StepFrames(5);
    EXPECT_FALSE(line.IsCompleted()) << "a narrator line waits for a tap";
    EXPECT_TRUE(panel.AwaitingTouch());
    EXPECT_EQ(panel.Narration().Text(), "The wind howls.");
    panel.OnBackgroundClicked();
    // The tap does not have to complete the task within the call, so a few frames are allowed for
    // the walk to resume.
    ASSERT_TRUE(clock.RunUntil([&] { return line.IsCompleted(); }, 10));
    EXPECT_TRUE(line.IsCompletedSuccessfully());
    EXPECT_FALSE(panel.BackgroundShown());
}

TEST_F(MysteryPanelTest, ACharacterLineDoesNotWaitSoItsBubbleAndTheSlotsShowTogether) {
    Open();
    auto line = room->ShowLineAsync("Welcome, traveller.", DialogueType::Dialogue, EventNpcAniName::Slot_01, {});
    // The dialogue type decides whether a line waits. A Dialogue line is complete on return, so
    // the walk can go straight on to the pick while the bubble stays up.
    EXPECT_TRUE(line.IsCompletedSuccessfully());
    auto pick = room->PickAsync({Option("Talk", MROptionState::Active)}, {});
    ASSERT_TRUE(UntilPick());
    ASSERT_NE(panel.Npc().Dialogue(), nullptr);
    EXPECT_EQ(panel.Npc().Dialogue()->Text(), "Welcome, traveller.");
    EXPECT_FLOAT_EQ(panel.Npc().Dialogue()->Alpha(), 1.0f);
    EXPECT_EQ(panel.SlotCount(), 1u);
    // An empty character line hides the bubble.
    auto empty = room->ShowLineAsync("", DialogueType::Dialogue, EventNpcAniName::Default, {});
    EXPECT_TRUE(empty.IsCompletedSuccessfully());
    EXPECT_FLOAT_EQ(panel.Npc().Dialogue()->Alpha(), 0.0f);
}

TEST_F(MysteryPanelTest, TheSameNarrationTwiceRevealsOnceAndANewRoomStartsFromAnEmptyBox) {
    Open();
    // The second pass shows the same text again. It plays no new reveal but still waits for its
    // own tap, so each pass has to tap before its line completes.
    for (int i = 0; i < 2; ++i) {
        auto line = room->ShowLineAsync("Silence.", DialogueType::Narration, EventNpcAniName::Default, {});
        clock.StepFrames(2);
        panel.OnBackgroundClicked();
        ASSERT_TRUE(clock.RunUntil([&] { return line.IsCompleted(); }, 10));
    }
    EXPECT_EQ(panel.Narration().Reveals(), 1);
    // Destroying the room is how the walk ends. Opening another one empties the narration box, so
    // the same text counts as new again. The reveal counter is not reset with it and goes from 1
    // to 2.
    room.reset();
    EXPECT_FALSE(panel.Shown()) << "the walk's end hides the panel";
    Open();
    EXPECT_EQ(panel.Narration().Text(), "");
    auto line = room->ShowLineAsync("Silence.", DialogueType::Narration, EventNpcAniName::Default, {});
    EXPECT_EQ(panel.Narration().Reveals(), 2) << "the first line of a new room animates";
    // Tapped without a frame in between: a line accepts its tap even while its reveal is just
    // starting.
    panel.OnBackgroundClicked();
    ASSERT_TRUE(clock.RunUntil([&] { return line.IsCompleted(); }, 10));
}

TEST_F(MysteryPanelTest, TheSlotsSlideInOverTheDurationAndLieInACentredRow) {
    Open();
    // Read before the pick starts, because PickAsync at once puts the container a full slide
    // distance below its resting place and makes the panel transparent.
    const float rest = panel.ContainerY();
    auto pick = room->PickAsync({Option("A", MROptionState::Active), Option("B", MROptionState::Active), Option("C", MROptionState::Gray)}, {});
    EXPECT_FLOAT_EQ(panel.ContainerY(), rest - UIMysteryChoicePanel::DefaultSlideDist);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.0f);
    clock.StepFrame();
    EXPECT_LT(panel.Alpha(), 1.0f);
    EXPECT_LT(panel.ContainerY(), rest);
    // The small tolerance allows for a first frame that has barely moved the container.
    EXPECT_GT(panel.ContainerY(), rest - UIMysteryChoicePanel::DefaultSlideDist - 0.01f);
    EXPECT_FALSE(panel.AwaitingPick()) << "no pick while the slots slide in";
    // Together with the frame already stepped this passes the full duration, so the slide has
    // ended and the pick can begin.
    clock.AdvanceSeconds(UIMysteryChoicePanel::DefaultDuration);
    EXPECT_TRUE(panel.AwaitingPick());
    EXPECT_FLOAT_EQ(panel.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(panel.ContainerY(), rest);
    // Neighbouring slots are one slot width plus the spacing apart. Three slots centred on 0
    // therefore lie at -w, 0 and w, and the gray one takes its place like the others.
    const float w = EventSlotButton::Width + UIMysteryChoicePanel::DefaultSlotSpacing;
    const float xs[] = {-w, 0.0f, w};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(platform::ui::RectTransform::Of(panel.Slot(i)->GetGameObject()).AnchoredPosition().x, xs[i]) << i;
}

TEST_F(MysteryPanelTest, TheLeaveButtonEndsTheRoomOnItsBody) {
    Open();
    auto end = room->EndAsync({});
    ASSERT_TRUE(clock.RunUntil([&] { return panel.AwaitingEnd(); }, 100));
    ASSERT_EQ(panel.SlotCount(), 1u);
    EventSlotButton& leave = *panel.Slot(0);
    EXPECT_EQ(leave.GetGameObject().Name(), "Slot_NextRoom");
    EXPECT_EQ(leave.Title(), "Code.MysteryPanel.Skip");
    EXPECT_EQ(leave.Description(), "Code.MysteryPanel.NextRoom");
    // One tap on the body is enough here, while an option also needs its select button.
    leave.OnBodyClicked();
    ASSERT_TRUE(clock.RunUntil([&] { return end.IsCompleted(); }, 100));
    EXPECT_TRUE(end.IsCompletedSuccessfully());
}

TEST_F(MysteryPanelTest, AnAbortEndsThePickAsCancelledAndTheEndOfTheWalkHidesThePanel) {
    Open();
    auto pick = room->PickAsync({Option("A", MROptionState::Active)}, {});
    ASSERT_TRUE(UntilPick());
    // The abort finishes the pick as cancelled, not with an index, so a walk can tell it from a
    // choice. The task ends within the next frames, and resetting the room then hides the panel
    // and removes the slots.
    panel.AbortRoom();
    ASSERT_TRUE(clock.RunUntil([&] { return pick.IsCompleted(); }, 10));
    EXPECT_TRUE(pick.IsCanceled());
    room.reset();
    EXPECT_FALSE(panel.Shown());
    EXPECT_EQ(panel.SlotCount(), 0u);
    // The walk's own cancellation ends a wait the same way.
    Open();
    platform::async::CancellationTokenSource walk;
    // The other calls pass an empty token; this one passes the walk's, so cancelling the source
    // ends the wait without a tap or an abort.
    auto line = room->ShowLineAsync("...", DialogueType::Narration, EventNpcAniName::Default, walk.Token());
    walk.Cancel();
    ASSERT_TRUE(clock.RunUntil([&] { return line.IsCompleted(); }, 10));
    EXPECT_TRUE(line.IsCanceled());
    EXPECT_FALSE(panel.BackgroundShown());
}

TEST_F(MysteryPanelTest, WithoutItsDescriptionAnchorASelectionLogsTheMissingReference) {
    std::vector<std::string> errors;
    // SetSink hands back the sink it replaces, which is put back after the tap. Only errors are
    // kept, so other log levels do not affect the count.
    auto sink = log::SetSink([&](log::Level level, std::string_view text) {
        if (level == log::Level::Error) errors.emplace_back(text);
    });
    // The anchor is removed before the room opens, and nothing is logged until a slot is selected.
    // The selection then logs exactly one error and leaves the extra description empty.
    panel.SetExtraDescAnchor(nullptr);
    Open();
    auto pick = room->PickAsync({Option("A", MROptionState::Active)}, {});
    ASSERT_TRUE(UntilPick());
    panel.Slot(0)->OnBodyClicked();
    (void)log::SetSink(std::move(sink));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(UIMysteryChoicePanel::MissingAnchorError), std::string::npos);
    EXPECT_EQ(panel.ExtraDescription(), "");
}

// ---- the widgets

class EventRoomTest : public ::testing::Test {
protected:
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::engine::GameObject& root = world.CreateGameObject("Root");
};

TEST_F(EventRoomTest, ADialogueRevealsOnlyForANewTextAndChangeTextNeverAnimates) {
    NpcDialogue& box = NpcDialogue::Create(world, root, "Box", {600, 200}, {0, 100});
    EXPECT_FLOAT_EQ(box.Alpha(), 0.0f);
    box.SetText("Hello");
    EXPECT_EQ(box.Reveals(), 1);
    // A reveal starts transparent and one slide distance low, then reaches full alpha and offset 0
    // over the duration. Setting the same text again leaves the counter at 1.
    EXPECT_FLOAT_EQ(box.OffsetY(), -NpcDialogue::DefaultSlideDist);
    clock.AdvanceSeconds(NpcDialogue::DefaultDuration);
    EXPECT_FLOAT_EQ(box.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(box.OffsetY(), 0.0f);
    box.SetText("Hello");
    EXPECT_EQ(box.Reveals(), 1);
    // The text is swapped in place: the box stays where it is and no reveal is counted or left
    // running.
    box.ChangeText("Bye");
    EXPECT_EQ(box.Text(), "Bye");
    EXPECT_EQ(box.Reveals(), 1);
    EXPECT_FALSE(box.Revealing());
    box.Hide();
    EXPECT_FLOAT_EQ(box.Alpha(), 0.0f);
}

TEST_F(EventRoomTest, TheCharacterHidesItsBubbleOnAnEmptyLineAndKeepsItOnAnEmptyChange) {
    EventNPC& npc = root.AddComponent<EventNPC>();
    NpcDialogue& bubble = NpcDialogue::Create(world, root, "Bubble", {600, 200}, {0, 0});
    npc.SetDialogue(&bubble);
    npc.ShowDialogue("Hi");
    // Lets the reveal finish, so the alpha of 1 below shows that the empty change left the bubble
    // alone.
    clock.AdvanceSeconds(1.0);
    npc.ChangeDialogue("");
    EXPECT_EQ(bubble.Text(), "Hi");
    EXPECT_FLOAT_EQ(bubble.Alpha(), 1.0f);
    npc.ShowDialogue("");
    EXPECT_FLOAT_EQ(bubble.Alpha(), 0.0f);
    EXPECT_STREQ(EventNPC::StateName(EventNpcAniName::Slot_03), "Slot_03");
    EXPECT_STREQ(EventNPC::StateName(EventNpcAniName::Default), "Default");
}

TEST_F(EventRoomTest, BindingASlotReturnsItToNormalFromEveryState) {
    struct Case {
        bool selected;
        bool dimmed;
        EventSlotButton::SlotState before;
    };
    const Case cases[] = {
        {true, false, EventSlotButton::SlotState::Select},
        {false, true, EventSlotButton::SlotState::Disable},
        {true, true, EventSlotButton::SlotState::Disable},
    };
    for (const Case& c : cases) {
        // Each case gets a new slot, so no flag carries over from the case before.
        EventSlotButton& slot = EventSlotButton::Create(world, root, "Slot");
        slot.SetSelected(c.selected);
        slot.SetDimmed(c.dimmed);
        EXPECT_EQ(slot.State(), c.before);
        EXPECT_EQ(slot.ConfirmButton()->ActiveSelf(), c.before == EventSlotButton::SlotState::Select);
        slot.BindWithText("T", "D");
        EXPECT_EQ(slot.State(), EventSlotButton::SlotState::Normal);
        EXPECT_FALSE(slot.ConfirmButton()->ActiveSelf());
    }
}

TEST_F(EventRoomTest, TheEnvironmentAppliesOnlyTheFirstProfileOfAMode) {
    platform::engine::GameObject& lamp = world.CreateGameObject("Lamp", &root);
    platform::engine::GameObject& dark = world.CreateGameObject("Dark", &root);
    platform::engine::GameObject& torch = world.CreateGameObject("Torch", &root);
    // Switched off beforehand, so that finding it active after Apply shows the profile's work.
    dark.SetActive(false);
    MapEnvironment& environment = root.AddComponent<MapEnvironment>();
    // A profile names a mode, the objects to activate and the objects to deactivate. Null entries
    // are skipped, as in the first profile. The second one repeats the mode and would switch the
    // torch off if it were applied.
    environment.SetProfiles({
        {domain::MapEnvMode::LightsOff, {&dark, nullptr}, {&lamp}},
        {domain::MapEnvMode::LightsOff, {}, {&torch}},
        {domain::MapEnvMode::LightsOn, {&lamp}, {&dark}},
    });
    environment.Apply(domain::MapEnvMode::LightsOff);
    EXPECT_TRUE(dark.ActiveSelf());
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_TRUE(torch.ActiveSelf()) << "the second profile of the mode is never read";
    // The LightsOn profile lists both objects itself, which is what reverses the earlier mode.
    environment.Apply(domain::MapEnvMode::LightsOn);
    EXPECT_TRUE(lamp.ActiveSelf());
    EXPECT_FALSE(dark.ActiveSelf());
    environment.SetProfiles({});
    environment.Apply(domain::MapEnvMode::LightsOff);
    EXPECT_TRUE(lamp.ActiveSelf()) << "no profile of the mode changes nothing";
}

// The row count is n / perRow rounded up, and the cards are spread evenly over the rows, with any
// extra ones going to the upper rows. Seven cards at three to a row make three rows of 3, 2 and 2;
// four cards make 2 and 2, not 3 and 1. A row of two lies at half a column either side of 0, and
// the rows are centred on y. No cards give no places.
TEST(BuddyCardLayout, TheGridIsCentredWithTheLongerRowsFirst) {
    struct Case {
        size_t n;
        int32_t perRow;
        std::vector<Vector2> places;
    };
    const float c = UIBuddyCardView::ColumnSpacing;
    const float r = UIBuddyCardView::RowSpacing;
    const float y = UIBuddyCardView::CenterY;
    const Case cases[] = {
        {0, 3, {}},
        {1, 3, {{0, y}}},
        {4, 3, {{-c / 2, y + r / 2}, {c / 2, y + r / 2}, {-c / 2, y - r / 2}, {c / 2, y - r / 2}}},
        {5, 3, {{-c, y + r / 2}, {0, y + r / 2}, {c, y + r / 2}, {-c / 2, y - r / 2}, {c / 2, y - r / 2}}},
        {7, 3, {{-c, y + r}, {0, y + r}, {c, y + r}, {-c / 2, y}, {c / 2, y}, {-c / 2, y - r}, {c / 2, y - r}}},
        // Rows of at least one card.
        {2, 0, {{0, y + r / 2}, {0, y - r / 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        const std::vector<Vector2> got = UIBuddyCardView::LayoutPositions(k.n, k.perRow, c, r, y);
        ASSERT_EQ(got.size(), k.places.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, k.places[i].x) << i;
            EXPECT_FLOAT_EQ(got[i].y, k.places[i].y) << i;
        }
    }
}

}  // namespace
}  // namespace cb::ingame
