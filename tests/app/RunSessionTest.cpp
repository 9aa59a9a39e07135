#include "app/RunSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunSimulateCommand.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace cb::app {
namespace {

// The shipped tables and the sample run's inputs, loaded once for the suite.
class RunSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new testsupport::TempDir();
        ProgramOptions options;
        options.Package = CB_APP_TEST_PACKAGE;
        options.Data = data_->Path();
        std::ostringstream err;
        int code = 0;
        tables_ = ShippedTables::Open(options, err, code).release();
        ASSERT_NE(tables_, nullptr) << err.str();
        inputs_ = new RunInputs(*LoadRunInputs(*tables_->Service().Lookup(), options.Package, err));
        RegisterRunBehaviors();
    }
    void SetUp() override {
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
    }
    void TearDown() override { (void)log::SetSink(std::move(quiet_)); }
    log::Sink quiet_;
    static void TearDownTestSuite() {
        delete inputs_;
        delete tables_;
        delete data_;
    }

    // The summary line of one run played by `drive` (which runs the world's frames until the
    // run ends and says whether it did).
    template <class Drive>
    static std::string SummaryOf(int32_t seed, Drive drive) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        const bool ended = drive(world, *run);
        std::ostringstream out, err;
        RunSummary summary(1, out, err);
        EXPECT_TRUE(summary.Take(0, seed, run->Finish(ended)));
        summary.Print();
        return out.str();
    }

    static testsupport::TempDir* data_;
    static ShippedTables* tables_;
    static RunInputs* inputs_;
};
testsupport::TempDir* RunSessionTest::data_ = nullptr;
ShippedTables* RunSessionTest::tables_ = nullptr;
RunInputs* RunSessionTest::inputs_ = nullptr;

std::string Headless(RunWorld& world, int32_t seed) {
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    RunParams params;
    params.Seed = seed;
    EXPECT_TRUE(summary.Take(0, seed, world.PlayHeadless(params)));
    summary.Print();
    return out.str();
}

// A window's frames are not the virtual clock's jumps: they come at the display's pace, of
// uneven length, and the game clock may run faster than real time. The run must not notice.
TEST_F(RunSessionTest, ARunOnFramesOfAnyPaceAndSpeedIsTheHeadlessRun) {
    struct Pace {
        double FrameSeconds;
        float Speed;
        // Each frame's length varies by up to this share of it (a seeded jitter).
        double Jitter;
    };
    const std::vector<Pace> paces = {{1.0 / 60, 1.0f, 0.0}, {1.0 / 60, 8.0f, 0.5}, {1.0 / 30, 40.0f, 0.9}, {1.0 / 144, 3.0f, 0.3}};
    // The runs of `simulate --runs 8 --seed 1`: won and lost ones, some of many rooms.
    for (int32_t index = 0; index < 8; ++index) {
        const int32_t seed = SimulatedRunSeed(1, index);
        std::string expected;
        {
            RunWorld world(*tables_->Service().Lookup(), *inputs_);
            ASSERT_TRUE(world.PrimeChapterGraphs());
            expected = Headless(world, seed);
        }
        for (const Pace& pace : paces) {
            const std::string played = SummaryOf(seed, [&](RunWorld& world, PlayedRun& run) {
                platform::loop::VirtualClock clock(world.Frames(), 1000.0);
                world.Frames().SetTimeScale(pace.Speed);
                uint32_t jitter = static_cast<uint32_t>(seed) | 1u;
                for (int frame = 0; frame < 2000000; ++frame) {
                    jitter = jitter * 1664525u + 1013904223u;
                    const double share = (static_cast<double>(jitter >> 8) / static_cast<double>(1u << 24)) * 2.0 - 1.0;
                    (void)clock.Step(pace.FrameSeconds * (1.0 + pace.Jitter * share));
                    if (run.Ended()) return true;
                }
                return false;
            });
            EXPECT_EQ(played, expected) << "seed " << seed << " frame " << pace.FrameSeconds << " s, speed " << pace.Speed;
        }
    }
}

}  // namespace
}  // namespace cb::app
