// The reward screen's counting, the mystery room's seed and seeded pick, the shop and result
// bots.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "domain/graph/mystery/MysteryWalkState.h"
#include "platform/base/Log.h"
#include "run/rooms/BootySession.h"
#include "run/rooms/RunSeams.h"
#include "run/rooms/SeededMysteryView.h"
#include "run/rooms/ShopSession.h"

namespace cb::run {
namespace {

// How each slot's take answers: at once ended or cancelled, later (held), or by failing.
enum class Reply { End, Cancel, Hold, Throw };

// Plays the part of the rewards: for each take it looks up the slot's next reply and reports back
// through the view, as a real reward would. Its starter keeps a pointer to this object, so the
// script must stay in place while the session lives.
struct Script {
    std::map<size_t, std::vector<Reply>> replies;  // per slot, one per take; the last repeats
    std::map<size_t, int32_t> takes;
    domain::IBootyView* heldView = nullptr;
    domain::IBootySlot* heldSlot = nullptr;

    BootySession::TakeStarter Starter() {
        return [this](const domain::Booty*, domain::IBootyView& view, domain::IBootySlot& slot, domain::IBattleContext*) {
            const size_t index = indexOf(slot);
            // Looking up a slot without a script creates an empty list, which then counts as End.
            const auto& list = replies[index];
            // Counted before the reply is played, so a take that throws is counted too.
            const int32_t n = takes[index]++;
            // With {Cancel, End}, take 0 cancels, take 1 ends and each later take ends as well,
            // because the index stops at the last entry.
            const Reply reply = list.empty() ? Reply::End : list[std::min<size_t>(n, list.size() - 1)];
            switch (reply) {
                case Reply::End: view.TakeEndBooty(slot); break;
                case Reply::Cancel: view.TakeCancelBooty(slot); break;
                case Reply::Hold:
                    // Plain pointers into the session, usable only while it exists.
                    heldView = &view;
                    heldSlot = &slot;
                    break;
                case Reply::Throw: throw std::runtime_error("popup failed");
            }
        };
    }
    std::function<size_t(domain::IBootySlot&)> indexOf;
};

// Each take names its slot by the order in which the session hands slots out.
struct Fixture {
    // The lambda captures this, so a fixture must not be copied or moved after construction; the
    // tests keep it in place or behind a unique_ptr.
    explicit Fixture(std::vector<BootyEntry> entries) {
        script.indexOf = [this](domain::IBootySlot& slot) {
            for (size_t i = 0; i < seen.size(); ++i)
                if (seen[i] == &slot) return i;
            // Numbers follow the first take, not the position in the session. If slot 1 is skipped
            // without a take, slot 2 is known to the script as 1.
            seen.push_back(&slot);
            return seen.size() - 1;
        };
        session = std::make_unique<BootySession>(std::move(entries), script.Starter());
    }
    Script script;
    std::vector<domain::IBootySlot*> seen;
    // Declared last and so destroyed first, while the script and the slot list that its starter
    // uses still exist.
    std::unique_ptr<BootySession> session;
};

std::vector<BootyEntry> Entries(std::vector<bool> skippable) {
    std::vector<BootyEntry> entries;
    // The entries carry no reward object; the scripted starter ignores that argument.
    for (bool s : skippable) entries.push_back({nullptr, s});
    return entries;
}

TEST(BootySession, TakesAndSkipsCountCancelsDoNotAndTheLastCloses) {
    Fixture f(Entries({false, true, false}));
    f.script.replies[0] = {Reply::Cancel, Reply::End};
    auto& s = *f.session;

    EXPECT_EQ(s.TakeAsync(0, nullptr).Result(), TakeOutcome::Cancelled);
    EXPECT_TRUE(s.IsAvailable(0));
    EXPECT_EQ(s.TakeCount(), 0);
    EXPECT_EQ(s.TakeAsync(0, nullptr).Result(), TakeOutcome::Ended);
    EXPECT_FALSE(s.IsAvailable(0));
    EXPECT_EQ(s.TakeAsync(0, nullptr).Result(), TakeOutcome::Refused);  // taken already

    EXPECT_FALSE(s.Skip(2));  // not skippable
    EXPECT_TRUE(s.Skip(1));
    // One taken and one skipped: both use up a slot, while the earlier cancel did not count.
    EXPECT_EQ(s.TakeCount(), 2);
    EXPECT_EQ(s.FirstAvailable(), 2);
    // Asked for before the close, so this checks that a waiter already in place is released by the
    // last take.
    auto closed = s.WaitClosedAsync();
    EXPECT_FALSE(closed.IsCompleted());
    EXPECT_EQ(s.TakeAsync(2, nullptr).Result(), TakeOutcome::Ended);
    EXPECT_TRUE(s.Closed());
    EXPECT_FALSE(s.IsAlive());
    EXPECT_TRUE(s.DestroyToken().IsCancellationRequested());
    EXPECT_TRUE(closed.IsCompleted());
    EXPECT_EQ(s.FirstAvailable(), -1);
}

TEST(BootySession, EmptyRewardsCloseAtOnceAndARewardWithoutBehaviourEndsItsTake) {
    BootySession empty({});
    EXPECT_TRUE(empty.Closed());
    EXPECT_TRUE(empty.WaitClosedAsync().IsCompleted());

    // Built without a scripted starter, so the session's own handling of a missing reward is used.
    BootySession plain(Entries({false}));  // no reward object: the take ends at once
    EXPECT_EQ(plain.TakeAsync(0, nullptr).Result(), TakeOutcome::Ended);
    EXPECT_TRUE(plain.Closed());
}

TEST(BootySession, OneTakeAtATimeAndLateOrForeignReportsAreIgnored) {
    Fixture f(Entries({false, false}));
    f.script.replies[0] = {Reply::Hold};
    auto& s = *f.session;
    auto held = s.TakeAsync(0, nullptr);
    EXPECT_FALSE(held.IsCompleted());
    // While one take is open, the other slot can be neither taken nor skipped, although it is
    // free.
    EXPECT_EQ(s.TakeAsync(1, nullptr).Result(), TakeOutcome::Refused);
    EXPECT_FALSE(s.Skip(1));

    // A slot the session never handed out; its report must not complete the open take.
    domain::IBootySlot stranger;
    s.TakeEndBooty(stranger);
    EXPECT_FALSE(held.IsCompleted());

    f.script.heldView->TakeEndBooty(*f.script.heldSlot);
    EXPECT_EQ(held.Result(), TakeOutcome::Ended);
    f.script.heldView->TakeEndBooty(*f.script.heldSlot);  // a second report counts nothing
    EXPECT_EQ(s.TakeCount(), 1);
}

TEST(BootySession, ATakeStillOpenCompletesWhenTheSessionGoesAway) {
    auto f = std::make_unique<Fixture>(Entries({false}));
    f->script.replies[0] = {Reply::Hold};
    auto held = f->session->TakeAsync(0, nullptr);
    // The task outlives its session and must still complete, or whoever waits for it would hang.
    // Only the session is reset, so the script stays valid during the teardown.
    f->session.reset();
    ASSERT_TRUE(held.IsCompleted());
    EXPECT_EQ(held.Result(), TakeOutcome::Cancelled);
}

TEST(BootySession, AFailingTakeGivesTheSlotBack) {
    log::LogCapture capture;
    Fixture f(Entries({false}));
    f.script.replies[0] = {Reply::Throw, Reply::End};
    // The exception does not reach the caller: it is logged once, the take reads as cancelled and
    // the slot can be tried again.
    EXPECT_EQ(f.session->TakeAsync(0, nullptr).Result(), TakeOutcome::Cancelled);
    EXPECT_TRUE(f.session->IsAvailable(0));
    EXPECT_EQ(capture.Count(log::Level::Error, "popup failed"), 1);
    EXPECT_EQ(f.session->TakeAsync(0, nullptr).Result(), TakeOutcome::Ended);
}

TEST(BotBootyTaker, ClosesTheScreenWhateverTheRewardsAnswer) {
    log::LogCapture capture;
    // slot 0 ends; 1 cancels but is skippable; 2 cancels forever and is not; 3 fails then ends.
    Fixture f(Entries({false, true, false, false}));
    f.script.replies[1] = {Reply::Cancel};
    // The single entry repeats, so this slot cancels however often it is tried.
    f.script.replies[2] = {Reply::Cancel};
    f.script.replies[3] = {Reply::Throw, Reply::End};
    auto run = BotBootyTaker::RunAsync(*f.session, nullptr);
    // No reply is held back, so the bot must finish within the call.
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(f.session->Closed());
    // All four slots are used up: 0 and 3 by ending, 1 by the skip and 2 by being given up.
    // Without that last step the screen would never close.
    EXPECT_EQ(f.session->TakeCount(), 4);
    EXPECT_EQ(f.script.takes[1], 1);  // skipped after its first cancel
    EXPECT_EQ(f.script.takes[2], 2);  // tried twice, then forfeited
    EXPECT_EQ(f.script.takes[3], 2);
}

TEST(MysteryRoomSeed, HashAndSeedFollowTheirArithmetic) {
    EXPECT_EQ(MysteryTextHash("abc"), 1099313834);
    EXPECT_EQ(MysteryTextHash(""), static_cast<int32_t>(5381u + 5381u * 1566083941u));
    // The length is passed explicitly, since a view built from the literal alone would already end
    // at the zero and the test would prove nothing.
    EXPECT_EQ(MysteryTextHash(std::string_view("ab\0c", 4)), MysteryTextHash("ab"));  // stops at a zero unit
    EXPECT_EQ(ComputeMysteryRoomSeed(3, 0, ""), 23757);
    EXPECT_EQ(ComputeMysteryRoomSeed(0, 12345, ""), 12345);
    // With both numbers at zero only the text's share is left. The product is taken unsigned,
    // where overflow wraps, and then cast to the signed seed.
    EXPECT_EQ(ComputeMysteryRoomSeed(0, 0, "abc"), static_cast<int32_t>(1099313834u * 397u));
    // Beyond ASCII the hash runs over UTF-16 units: a surrogate pair is two units.
    EXPECT_NE(MysteryTextHash("\xF0\x9F\x98\x80"), MysteryTextHash("\xEF\xBF\xBD"));
}

std::vector<domain::MROption> Options(std::vector<domain::MROptionState> states) {
    std::vector<domain::MROption> options;
    for (auto state : states) {
        domain::MROption option;
        option.State = state;
        options.push_back(option);
    }
    return options;
}

TEST(SeededMysteryView, PicksOnlyActiveOptionsAndReplaysFromTheSeed) {
    using S = domain::MROptionState;
    // Equal seeds and equal option lists must keep the two views in step for all 50 picks, not
    // just the first.
    SeededMysteryView a(77), b(77);
    for (int i = 0; i < 50; ++i) {
        const int32_t pa = a.PickAsync(Options({S::Gray, S::Active, S::Hidden, S::Active, S::Active}), {}).Result();
        const int32_t pb = b.PickAsync(Options({S::Gray, S::Active, S::Hidden, S::Active, S::Active}), {}).Result();
        EXPECT_EQ(pa, pb);
        // The pick is an index into the full list, inactive options included, so the active ones
        // are 1, 3 and 4 rather than 0 to 2.
        EXPECT_TRUE(pa == 1 || pa == 3 || pa == 4) << pa;
    }
    // With nothing selectable the pick falls outside the list, which ends the walk.
    EXPECT_EQ(a.PickAsync(Options({S::Gray, S::Hidden}), {}).Result(), 2);
    // The outside index is the list's size: 2 for the two options above, 0 for an empty list.
    EXPECT_EQ(a.PickAsync({}, {}).Result(), 0);
}

TEST(RunSeams, ShopLeavesAndResultRecordsThenDeletesTheSave) {
    LeavingShopVisit shop;
    ShopSession session(ShopSources{});
    {
        // A shop without a deck offers no card, which it logs.
        const log::LogCapture quiet;
        session.Open();
    }
    EXPECT_TRUE(shop.VisitAsync(4, session, {}).IsCompleted());
    EXPECT_EQ(shop.Visits(), 1);
    // The visit itself closes the session, so no other call is needed to leave the shop.
    EXPECT_TRUE(session.Closed());

    int deletes = 0;
    // The callback stands in for deleting the save; counting its calls shows that one presentation
    // triggers it exactly once.
    RecordingResultPresenter presenter([&] { ++deletes; });
    EXPECT_FALSE(presenter.Result());
    ASSERT_TRUE(presenter.PresentAsync({false, false, 5, "ChapterAdvance", {}, {}}, {}).IsCompleted());
    ASSERT_TRUE(presenter.Result());
    EXPECT_FALSE(presenter.Result()->IsSuccess);
    EXPECT_EQ(presenter.Result()->RoomsEnded, 5);
    EXPECT_EQ(presenter.Result()->Error, "ChapterAdvance");
    EXPECT_EQ(deletes, 1);
}

}  // namespace
}  // namespace cb::run
