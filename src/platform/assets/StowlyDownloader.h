#pragma once
// Downloads of asset keys ahead of use and content catalog updates, over a remote-content port.
// The program's content is all local (LocalContent: nothing to download, no catalog to update);
// the port lets tests and a later remote source drive the same steps: keys one at a time, with
// retries after waits of 1, 2, 3... seconds of scaled frame time, per-key progress, one error
// line per failed key and a summary.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Result.h"

namespace cb::platform::assets {

class AssetSystem;

// What a remote content source answers; every call may fail with a message.
class IRemoteContent {
public:
    virtual ~IRemoteContent() = default;
    // Bytes of the key and its dependencies not yet in the local cache.
    virtual async::Task<Result<int64_t>> GetDownloadSizeAsync(std::string key) = 0;
    virtual async::Task<Result<void>> DownloadDependenciesAsync(std::string key) = 0;
    virtual async::Task<Result<std::vector<std::string>>> CheckForCatalogUpdatesAsync() = 0;
    virtual async::Task<Result<void>> UpdateCatalogsAsync(std::vector<std::string> catalogIds) = 0;
};

// The packaged content: every asset is already here and no catalog has updates.
class LocalContent final : public IRemoteContent {
public:
    async::Task<Result<int64_t>> GetDownloadSizeAsync(std::string key) override;
    async::Task<Result<void>> DownloadDependenciesAsync(std::string key) override;
    async::Task<Result<std::vector<std::string>>> CheckForCatalogUpdatesAsync() override;
    async::Task<Result<void>> UpdateCatalogsAsync(std::vector<std::string> catalogIds) override;
};

struct DownloadProgress {
    int32_t Current = 0;
    int32_t Total = 0;
    std::string Key;
    bool Success = false;
    float Percent() const { return Total == 0 ? 0.0f : static_cast<float>(Current) / static_cast<float>(Total); }
};

class StowlyDownloader {
public:
    static constexpr const char* Tag = "Downloader";
    static constexpr int DefaultMaxRetries = 3;
    static constexpr int RetryBaseDelayMs = 1000;

    StowlyDownloader(IRemoteContent& remote, std::vector<std::string> keys) : remote_(remote), keys_(std::move(keys)) {}

    StowlyDownloader& Add(std::vector<std::string> keys);
    StowlyDownloader& WithRetry(int maxRetries);
    StowlyDownloader& OnProgress(std::function<void(const DownloadProgress&)> callback);
    StowlyDownloader& OnComplete(std::function<void()> callback);
    StowlyDownloader& OnError(std::function<void(const std::string&)> callback);

    async::Task<int64_t> GetTotalSizeAsync();
    async::Task<void> StartAsync();
    static std::string FormatSize(int64_t bytes);

private:
    async::Task<bool> DownloadWithRetry(std::string key, int index);

    IRemoteContent& remote_;
    std::vector<std::string> keys_;
    int maxRetries_ = DefaultMaxRetries;
    std::function<void(const DownloadProgress&)> onProgress_;
    std::function<void()> onComplete_;
    std::function<void(const std::string&)> onError_;
};

class CatalogChecker {
public:
    static constexpr const char* Tag = "CatalogChecker";
    static async::Task<std::vector<std::string>> CheckForUpdatesAsync(IRemoteContent& remote);
    // None: the catalogs the check finds. True when there was nothing to update or it worked.
    static async::Task<bool> UpdateCatalogsAsync(IRemoteContent& remote, std::optional<std::vector<std::string>> catalogIds = std::nullopt);
};

}  // namespace cb::platform::assets
