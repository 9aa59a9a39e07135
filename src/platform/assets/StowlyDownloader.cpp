/*
 * Walks a list of keys in order, asks the remote for each key's size, downloads when it is above
 * zero and tries again after a failure. StartAsync runs DownloadWithRetry per key and turns its
 * bool into counts, progress and a closing summary; remote failures arrive as Result values and
 * end as log lines and callbacks. The tasks read the downloader's members across their
 * suspensions, so the downloader and its remote must outlive them. CatalogChecker keeps no state
 * and works on the remote it is given.
 */
#include "platform/assets/StowlyDownloader.h"

#include <fmt/format.h>

#include "platform/assets/StowlyLog.h"
#include "platform/async/Awaitables.h"

namespace cb::platform::assets {

async::Task<Result<int64_t>> LocalContent::GetDownloadSizeAsync(std::string key) {
    (void)key;
    // Zero makes DownloadWithRetry report success before it reaches the download call.
    co_return Result<int64_t>::Success(0);
}

async::Task<Result<void>> LocalContent::DownloadDependenciesAsync(std::string key) {
    (void)key;
    co_return Result<void>{};
}

async::Task<Result<std::vector<std::string>>> LocalContent::CheckForCatalogUpdatesAsync() {
    co_return Result<std::vector<std::string>>::Success({});
}

async::Task<Result<void>> LocalContent::UpdateCatalogsAsync(std::vector<std::string> catalogIds) {
    // An empty list succeeds, as there is nothing to do; naming any catalog fails with
    // Unavailable.
    if (catalogIds.empty()) co_return Result<void>{};
    co_return Result<void>::Failure(ErrorKind::Unavailable, "the packaged content has no remote catalogs");
}

StowlyDownloader& StowlyDownloader::Add(std::vector<std::string> keys) {
    // Appends without removing duplicates: a key added twice is processed, counted and reported
    // twice.
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    return *this;
}
// Counts the tries after the first one, so 3 allows up to four downloads of a key and 0 allows
// one.
StowlyDownloader& StowlyDownloader::WithRetry(int maxRetries) {
    maxRetries_ = maxRetries;
    return *this;
}
StowlyDownloader& StowlyDownloader::OnProgress(std::function<void(const DownloadProgress&)> callback) {
    onProgress_ = std::move(callback);
    return *this;
}
StowlyDownloader& StowlyDownloader::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
StowlyDownloader& StowlyDownloader::OnError(std::function<void(const std::string&)> callback) {
    onError_ = std::move(callback);
    return *this;
}

std::string StowlyDownloader::FormatSize(int64_t bytes) {
    if (bytes < 1024) return fmt::format("{}B", bytes);
    // Whole kilobytes are rounded, not cut: 1048575 bytes is still below the megabyte limit and
    // prints as "1024KB", while 1572864 prints as "1.5MB".
    if (bytes < 1048576) return fmt::format("{:.0f}KB", static_cast<double>(static_cast<float>(bytes) / 1024.0f));
    return fmt::format("{:.1f}MB", static_cast<double>(static_cast<float>(bytes) / 1048576.0f));
}

async::Task<int64_t> StowlyDownloader::GetTotalSizeAsync() {
    int64_t total = 0;
    for (const std::string& key : keys_) {
        async::Task<Result<int64_t>> query = remote_.GetDownloadSizeAsync(key);
        Result<int64_t> size = co_await query;
        // A key whose size query fails adds nothing, so the total is a lower bound.
        if (size.Ok()) total += size.Value;
    }
    co_return total;
}

async::Task<bool> StowlyDownloader::DownloadWithRetry(std::string key, int index) {
    const std::string head = fmt::format("[{}/{}] '{}'", index + 1, keys_.size(), key);
    for (int attempt = 0;; ++attempt) {
        // Reached only with a negative retry limit, since otherwise the last failure below returns
        // first; the remote is then never asked.
        if (attempt > maxRetries_) co_return false;
        // The size is asked again on every attempt, so a retry ends early once nothing is left to
        // fetch.
        async::Task<Result<int64_t>> query = remote_.GetDownloadSizeAsync(key);
        Result<int64_t> sized = co_await query;
        const int64_t size = sized.Ok() ? sized.Value : 0;
        if (size <= 0) {
            StowlyLog::Verbose(Tag, head + " — 이미 캐시됨");
            co_return true;
        }
        if (attempt > 0) StowlyLog::Info(Tag, fmt::format("{} — 재시도 {}/{}", head, attempt, maxRetries_));
        async::Task<Result<void>> download = remote_.DownloadDependenciesAsync(key);
        Result<void> done = co_await download;
        if (done.Ok()) {
            StowlyLog::Verbose(Tag, fmt::format("{} — 다운로드 완료 ({})", head, FormatSize(size)));
            co_return true;
        }
        const std::string message = done.Error.empty() ? "알 수 없는 오류" : done.Error;
        // Tested before the wait, so the final failure returns without a further delay.
        if (attempt >= maxRetries_) {
            StowlyLog::Error(Tag, fmt::format("{} — 최종 실패: {}", head, message));
            if (onError_) onError_("'" + key + "' 다운로드 실패: " + message);
            co_return false;
        }
        StowlyLog::Warning(Tag, fmt::format("{} — 실패: {}, 재시도 예정", head, message));
        // The wait grows with the attempt: after attempt 0 it is 1 * 1000 / 1000.0 = 1 second, and
        // the default limit of 3 gives 1 + 2 + 3 = 6 seconds in all.
        auto wait = async::Delay((attempt + 1) * RetryBaseDelayMs / 1000.0, async::DelayType::Scaled);
        co_await wait;
    }
}

async::Task<void> StowlyDownloader::StartAsync() {
    if (keys_.empty()) {
        StowlyLog::Warning(Tag, "다운로드할 키가 없습니다.");
        if (onComplete_) onComplete_();
        co_return;
    }
    StowlyLog::Info(Tag, fmt::format("다운로드 시작: {}개 키", keys_.size()));
    int completed = 0, failed = 0;
    for (size_t i = 0; i < keys_.size(); ++i) {
        const std::string key = keys_[i];
        async::Task<bool> one = DownloadWithRetry(key, static_cast<int>(i));
        const bool ok = co_await one;
        (ok ? completed : failed) += 1;
        // Runs for failed keys too, so Current reaches Total even when some did not download.
        if (onProgress_) onProgress_(DownloadProgress{static_cast<int32_t>(i + 1), static_cast<int32_t>(keys_.size()), key, ok});
    }
    if (failed == 0) {
        StowlyLog::Info(Tag, fmt::format("다운로드 완료: {}개 전부 성공", completed));
    } else {
        const std::string summary = fmt::format("다운로드 완료: {}개 성공, {}개 실패", completed, failed);
        StowlyLog::Warning(Tag, summary);
        // Comes on top of the per-key calls: one key failing on its last retry gives two onError_
        // calls, one for the key and one for the summary.
        if (onError_) onError_(summary);
    }
    // Means the run is over, not that it succeeded; it follows the summary even after failures.
    if (onComplete_) onComplete_();
}

async::Task<std::vector<std::string>> CatalogChecker::CheckForUpdatesAsync(IRemoteContent& remote) {
    async::Task<Result<std::vector<std::string>>> query = remote.CheckForCatalogUpdatesAsync();
    Result<std::vector<std::string>> check = co_await query;
    if (!check.Ok()) {
        StowlyLog::Error(Tag, "카탈로그 업데이트 확인 실패: " + check.Error);
        // The same value as for up-to-date catalogs; only the log tells the two apart.
        co_return std::vector<std::string>{};
    }
    if (check.Value.empty()) StowlyLog::Verbose(Tag, "카탈로그 최신 상태");
    else StowlyLog::Info(Tag, fmt::format("업데이트 가능한 카탈로그: {}개", check.Value.size()));
    co_return check.Value;
}

async::Task<bool> CatalogChecker::UpdateCatalogsAsync(IRemoteContent& remote, std::optional<std::vector<std::string>> catalogIds) {
    std::vector<std::string> ids;
    // An explicit empty list differs from none: it skips the check and returns true without
    // calling the remote.
    if (catalogIds) {
        ids = std::move(*catalogIds);
    } else {
        async::Task<std::vector<std::string>> check = CheckForUpdatesAsync(remote);
        ids = co_await check;
    }
    if (ids.empty()) co_return true;
    // Logged before the call because the ids are moved into it.
    StowlyLog::Info(Tag, fmt::format("카탈로그 업데이트 시작: {}개", ids.size()));
    async::Task<Result<void>> update = remote.UpdateCatalogsAsync(std::move(ids));
    Result<void> updated = co_await update;
    if (updated.Ok()) {
        StowlyLog::Info(Tag, "카탈로그 업데이트 완료");
        co_return true;
    }
    StowlyLog::Error(Tag, "카탈로그 업데이트 실패: " + updated.Error);
    co_return false;
}

}  // namespace cb::platform::assets
