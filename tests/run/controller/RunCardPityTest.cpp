// The card reward pity over a whole run: the drawn card offers of one run read and update one
// pity, a run given the player's progress pity keeps using it when it is restored, and every
// fresh run without one starts from zero.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/card/Card.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "platform/async/Async.h"
#include "run/controller/RunController.h"
#include "tests/fixtures/HeadlessRunWorld.h"

namespace cb::run {
namespace {

class RunCardPityTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    // The pity the run's next drawn offer reads.
    static profile::CampaignPityState PityOf(RunController& run) {
        const CardOfferSources sources = run.Context().OfferSources();
        EXPECT_TRUE(sources.Pity);
        const profile::CampaignPityState* pity = sources.Pity ? sources.Pity() : nullptr;
        return pity ? *pity : profile::CampaignPityState{};
    }

    // One drawn offer of one pick, as a room's card reward asks the run's picker; the picked
    // card's code.
    static std::string Offer(RunController& run) {
        std::string picked;
        platform::async::Task<void> select = run.Context().Picker()->Select(
            1, {}, [&](const domain::Card& card) { picked = card.CodeName().str(); }, {});
        EXPECT_TRUE(select.IsCompletedSuccessfully());
        return picked;
    }

    // Starts a run and plays it to its first room's end (the map has been shown and saved).
    bool PlayToFirstRoomEnd(RunController& run) {
        if (!run.Initialize(Lobby())) return false;
        run.Begin();
        return clock.RunUntil([&] { return run.RoomsEnded() >= 1 || run.Ended(); }, 500000) && run.RoomsEnded() >= 1;
    }
};

// The shipped deck has only normal cards: every offer misses both the rare and the hero card, so
// each raises the miss counts by one and the adjusts by the increment, from where the previous
// offer left them.
TEST_F(RunCardPityTest, TwoDrawnOffersOfOneRunShareThePityAndTheNextRunStartsFromZero) {
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        RunController run(Services(7, std::make_pair(1234, 5678)));
        ASSERT_TRUE(PlayToFirstRoomEnd(run)) << "run " << runIndex;
        EXPECT_EQ(PityOf(run), profile::CampaignPityState{}) << "a fresh run starts at zero (run " << runIndex << ")";

        EXPECT_EQ(Offer(run), "Strike");
        const profile::CampaignPityState first = PityOf(run);
        EXPECT_EQ(first.MissRareCount, 1);
        EXPECT_EQ(first.MissHeroCount, 1);
        EXPECT_FLOAT_EQ(first.RareAdjust, 0.03f);

        EXPECT_EQ(Offer(run), "Strike");
        const profile::CampaignPityState second = PityOf(run);
        EXPECT_EQ(second.MissRareCount, 2) << "the second offer continues from the first's update";
        EXPECT_EQ(second.MissHeroCount, 2);
        EXPECT_FLOAT_EQ(second.RareAdjust, 0.06f);
        EXPECT_FLOAT_EQ(second.HeroAdjust, first.HeroAdjust + 0.03f);
        saves.Delete();
    }
}

// The pity is kept beside the run save, in the player's progress record; a run restored from the
// save with that record goes on counting from where the first controller's offers left it.
TEST_F(RunCardPityTest, ARestoredRunGivenTheProgressPityContinuesIt) {
    profile::CampaignPityState progress;
    progress.MissRareCount = 4;
    progress.RareAdjust = 0.12f;
    {
        RunControllerServices services = Services(7, std::make_pair(1234, 5678));
        services.Battle.CardPity = &progress;
        RunController run(std::move(services));
        ASSERT_TRUE(PlayToFirstRoomEnd(run));
        EXPECT_FALSE(run.Restored());
        EXPECT_EQ(Offer(run), "Strike");
        EXPECT_EQ(progress.MissRareCount, 5);
        EXPECT_EQ(progress.MissHeroCount, 1);
    }
    ASSERT_TRUE(saves.Load().has_value());

    RunControllerServices services = Services(7, std::make_pair(1, 2));
    services.Battle.CardPity = &progress;
    RunController restored(std::move(services));
    ASSERT_TRUE(PlayToFirstRoomEnd(restored));
    EXPECT_TRUE(restored.Restored());
    EXPECT_EQ(PityOf(restored), progress);
    EXPECT_EQ(Offer(restored), "Strike");
    EXPECT_EQ(progress.MissRareCount, 6);
    EXPECT_EQ(progress.MissHeroCount, 2);
    EXPECT_FLOAT_EQ(progress.RareAdjust, 0.18f);
}

// Without the player's progress record the run keeps the pity itself, and its save carries it: a
// run restored in a new controller goes on from the pity of the save it resumed, not from zero.
// A save without a pity (written before it was kept) starts the restored run at zero.
TEST_F(RunCardPityTest, ARestoredRunWithoutTheProgressPityGoesOnFromThePityItsSaveKept) {
    std::string saved;
    {
        RunController run(Services(7, std::make_pair(1234, 5678)));
        ASSERT_TRUE(PlayToFirstRoomEnd(run));
        EXPECT_EQ(Offer(run), "Strike");
        EXPECT_EQ(Offer(run), "Strike");
        run.SaveSession();
        saved = saves.Load().value_or("");
    }
    domain::ProceduralMapSaveData record;
    std::string error;
    ASSERT_TRUE(domain::ProceduralMapSaveData::TryParse(saved, record, error)) << error;
    ASSERT_TRUE(record.CardPity);
    EXPECT_EQ(record.CardPity->MissRareCount, 2);
    record.CardPity.reset();
    const std::string withoutPity = record.ToJson();

    const struct {
        const char* name;
        std::string save;
        int32_t missesBefore;  // the misses the restored run's first offer starts from
    } cases[] = {{"the save as written", saved, 2}, {"a save without the pity", withoutPity, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saves.Save(c.save, saves.LastSequence() + 1, ""));
        RunController restored(Services(7, std::make_pair(1, 2)));
        ASSERT_TRUE(restored.Initialize(Lobby()));
        ASSERT_TRUE(restored.Restored());
        EXPECT_EQ(PityOf(restored).MissRareCount, c.missesBefore);
        EXPECT_EQ(PityOf(restored).MissHeroCount, c.missesBefore);
        EXPECT_FLOAT_EQ(PityOf(restored).RareAdjust, 0.03f * static_cast<float>(c.missesBefore));
        restored.Begin();
        ASSERT_TRUE(clock.RunUntil([&] { return restored.RoomsEnded() >= 1 || restored.Ended(); }, 500000));
        EXPECT_EQ(Offer(restored), "Strike");
        EXPECT_EQ(PityOf(restored).MissRareCount, c.missesBefore + 1);
    }
}

}  // namespace
}  // namespace cb::run
