/*
 * Runs the downloader and the catalog checks against a scripted remote whose sizes and failures
 * each test sets in advance. Run drives a download task on a virtual clock that jumps from timer
 * to timer, so waits of several seconds take no real time and can be measured exactly. Results are
 * read from the fixture's lists, which the callbacks from Make fill, from the remote's own record
 * of attempts and from the captured log.
 */
#include <map>

#include <gtest/gtest.h>

#include "platform/assets/StowlyDownloader.h"
#include "platform/assets/StowlyLog.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::platform::assets {
namespace {

// A remote source with a scripted size and failures per key; it notes when each download ran.
class ScriptedRemote final : public IRemoteContent {
public:
    std::map<std::string, int64_t> sizes;
    std::map<std::string, int> failuresLeft;  // downloads that fail before one succeeds (-1: always)
    std::vector<std::pair<std::string, double>> downloads;
    std::vector<std::string> updatable;
    bool checkFails = false;
    int updates = 0;
    const async::Scheduler* scheduler = nullptr;

    async::Task<Result<int64_t>> GetDownloadSizeAsync(std::string key) override {
        // A key without an entry has size 0, which is how the tests describe content that is
        // already cached. Asking first avoids adding the key to the map.
        co_return Result<int64_t>::Success(sizes.count(key) ? sizes[key] : 0);
    }
    async::Task<Result<void>> DownloadDependenciesAsync(std::string key) override {
        // Noted before the outcome is decided, so failed attempts are in the list too.
        downloads.emplace_back(key, scheduler->NowOf(async::DelayType::Scaled));
        // An unlisted key starts at 0 and so succeeds at once. With 2, two attempts fail and the
        // third succeeds; -1 is neither 0 nor above it, so it is never counted down and fails
        // every time.
        int& left = failuresLeft[key];
        if (left == 0) {
            // After a successful download nothing is left to fetch, so a later size query for the
            // key gives 0.
            sizes[key] = 0;
            co_return Result<void>{};
        }
        if (left > 0) --left;
        co_return Result<void>::Failure(ErrorKind::Io, "timeout");
    }
    async::Task<Result<std::vector<std::string>>> CheckForCatalogUpdatesAsync() override {
        if (checkFails) co_return Result<std::vector<std::string>>::Failure(ErrorKind::Io, "offline");
        co_return Result<std::vector<std::string>>::Success(updatable);
    }
    async::Task<Result<void>> UpdateCatalogsAsync(std::vector<std::string>) override {
        ++updates;
        co_return Result<void>{};
    }
};

class StowlyDownloaderTest : public ::testing::Test {
protected:
    async::Scheduler scheduler;
    // Must be declared after the scheduler: members are built in order and destroyed in reverse,
    // so the scope ends while its scheduler still exists.
    async::CurrentSchedulerScope scope{scheduler};
    FrameTime now;
    ScriptedRemote remote;
    log::LogCapture logs;
    std::vector<std::string> errors;
    std::vector<DownloadProgress> progress;
    int completes = 0;
    void SetUp() override {
        remote.scheduler = &scheduler;
        StowlyLog::SetLevel(LogLevel::Verbose);
    }
    // The level is static and would carry over into other tests, so it is put back to Info.
    void TearDown() override { StowlyLog::SetLevel(LogLevel::Info); }
    void Run(async::Task<void> task) {
        // The virtual clock jumps to the next timer.
        for (int i = 0; i < 100 && !task.IsCompleted(); ++i) {
            const auto due = scheduler.NextDueTime(async::DelayType::Scaled);
            // With a timer due at 3 and the clock at 1 the step is 2; with no timer pending it is
            // one frame of a sixtieth of a second.
            const double step = due ? *due - now.Time : 1.0 / 60;
            now.FrameCount++;
            now.Time += step;
            now.UnscaledTime += step;
            scheduler.Tick(now);
        }
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    StowlyDownloader Make(std::vector<std::string> keys) {
        StowlyDownloader d(remote, std::move(keys));
        // The callbacks capture the fixture and not d, so they stay valid when the downloader is
        // returned to the test.
        d.OnError([this](const std::string& e) { errors.push_back(e); })
            .OnProgress([this](const DownloadProgress& p) { progress.push_back(p); })
            .OnComplete([this] { ++completes; });
        return d;
    }
};

TEST_F(StowlyDownloaderTest, NoKeysWarnsAndCompletesOnce) {
    StowlyDownloader d = Make({});
    Run(d.StartAsync());
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(logs.Count(log::Level::Warning, "다운로드할 키가 없습니다."), 1);
}

TEST_F(StowlyDownloaderTest, RetriesWaitOneTwoThreeSecondsAndReportEachKey) {
    remote.sizes = {{"a", 10}, {"b", 2048}, {"c", 5}};
    remote.failuresLeft = {{"a", 2}, {"c", -1}};
    StowlyDownloader d = Make({"a", "b", "c", "cached"});
    Run(d.StartAsync());
    // "a": fails twice, then succeeds after waits of 1 s and 2 s.
    std::vector<double> aTimes, cTimes;
    for (const auto& [key, t] : remote.downloads) (key == "a" ? aTimes : cTimes).push_back(t);
    ASSERT_EQ(aTimes.size(), 3u);
    EXPECT_NEAR(aTimes[1] - aTimes[0], 1.0, 1e-6);
    EXPECT_NEAR(aTimes[2] - aTimes[1], 2.0, 1e-6);
    EXPECT_EQ(logs.Count(log::Level::Info, "[1/4] 'a' — 재시도 1/3"), 1);
    EXPECT_EQ(logs.Count(log::Level::Info, "[1/4] 'a' — 재시도 2/3"), 1);
    // "c": four tries (b's one try sits between), waits 1, 2, 3 s, one final error.
    EXPECT_EQ(std::count_if(remote.downloads.begin(), remote.downloads.end(), [](const auto& d) { return d.first == "c"; }), 4);
    EXPECT_EQ(logs.Count(log::Level::Error, "[3/4] 'c' — 최종 실패: timeout"), 1);
    EXPECT_EQ(logs.Count(log::Level::Info, "[Stowly][Downloader] [2/4] 'b' — 다운로드 완료 (2KB)"), 1);
    // The summary also arrives through OnError when a key has failed. "a", "b" and "cached" make
    // the three successes, "c" the one failure.
    EXPECT_EQ(errors, (std::vector<std::string>{"'c' 다운로드 실패: timeout", "다운로드 완료: 3개 성공, 1개 실패"}));
    // One report per key, not per attempt, although "a" took three tries and "c" four.
    ASSERT_EQ(progress.size(), 4u);
    const float percents[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(progress[i].Current, static_cast<int>(i) + 1);
        EXPECT_FLOAT_EQ(progress[i].Percent(), percents[i]);
    }
    EXPECT_EQ(progress[2].Success, false);
    EXPECT_EQ(progress[3].Success, true);  // nothing to download: already cached
    EXPECT_EQ(completes, 1);
}

TEST_F(StowlyDownloaderTest, NoRetriesMeansOneTryAndNoWait) {
    remote.sizes = {{"a", 10}};
    remote.failuresLeft = {{"a", -1}};
    StowlyDownloader d = Make({"a"});
    d.WithRetry(0);
    Run(d.StartAsync());
    EXPECT_EQ(remote.downloads.size(), 1u);
    // A wait before giving up would have moved the virtual clock, so 0 shows that there was none.
    EXPECT_DOUBLE_EQ(now.Time, 0.0);
}

TEST_F(StowlyDownloaderTest, SizesAndTheirTexts) {
    remote.sizes = {{"a", 1000}, {"b", 24}};
    StowlyDownloader d = Make({"a", "b", "c"});
    auto total = d.GetTotalSizeAsync();
    // Read without Run, because the scripted size queries finish without waiting. The sum is 1000
    // + 24 + 0, as "c" has no entry.
    EXPECT_EQ(total.Result(), 1024);
    // The unit changes exactly at the limit: 1023 is still bytes and 1024 is the first KB. 1572864
    // is one and a half times 1048576, hence 1.5MB.
    EXPECT_EQ(StowlyDownloader::FormatSize(1023), "1023B");
    EXPECT_EQ(StowlyDownloader::FormatSize(1024), "1KB");
    EXPECT_EQ(StowlyDownloader::FormatSize(1048576), "1.0MB");
    EXPECT_EQ(StowlyDownloader::FormatSize(1572864), "1.5MB");
}

TEST_F(StowlyDownloaderTest, CatalogChecksNeverRaise) {
    auto none = CatalogChecker::UpdateCatalogsAsync(remote);
    // Having nothing to update counts as success, and the remote's update is not called at all.
    EXPECT_TRUE(none.Result());
    EXPECT_EQ(remote.updates, 0);
    remote.updatable = {"remote"};
    EXPECT_TRUE(CatalogChecker::UpdateCatalogsAsync(remote).Result());
    EXPECT_EQ(remote.updates, 1);
    remote.checkFails = true;
    // A failed check comes back as an empty list, the same as "no updates"; only the error in the
    // log tells them apart.
    EXPECT_TRUE(CatalogChecker::CheckForUpdatesAsync(remote).Result().empty());
    EXPECT_EQ(logs.Count(log::Level::Error, "카탈로그 업데이트 확인 실패: offline"), 1);
    // The packaged content: nothing to download, nothing to update.
    LocalContent local;
    StowlyDownloader d(local, {"Common/Card"});
    bool ok = false;
    d.OnProgress([&](const DownloadProgress& p) { ok = p.Success; });
    Run(d.StartAsync());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(CatalogChecker::UpdateCatalogsAsync(local).Result());
    // Naming a catalog explicitly makes the packaged content answer false, while the call above
    // without names succeeds.
    EXPECT_FALSE(CatalogChecker::UpdateCatalogsAsync(local, std::vector<std::string>{"x"}).Result());
}

}  // namespace
}  // namespace cb::platform::assets
