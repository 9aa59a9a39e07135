// The run save kept by the run save service: the run reads its newest text at once, the service
// gets the writes one at a time and in order, the newest last, and a failed write stops nothing.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "run/controller/ServiceRunSaveStore.h"
#include "services/contracts/RunServices.h"

namespace cb::run {
namespace {

using platform::async::CompletionSource;
using platform::async::Task;

// Holds every write open until the test answers it; records what reached it, in order.
class HeldSaveService final : public services::IDungeonSaveService {
public:
    Task<services::DungeonSaveSaveResponse> Save(services::DungeonSaveSaveRequest) override { co_return {}; }
    Task<services::DungeonSaveLoadResponse> Load(services::DungeonSaveLoadRequest) override { co_return {}; }
    Task<services::DungeonSaveDeleteResponse> Delete(services::DungeonSaveDeleteRequest) override {
        calls.push_back("delete");
        co_await Hold();
        services::DungeonSaveDeleteResponse response;
        response.Succeed();
        co_return response;
    }
    Task<services::DungeonSaveExistsResponse> Exists(services::DungeonSaveExistsRequest) override { co_return {}; }
    Task<services::DungeonSaveMarkAdDoubleResponse> MarkAdDouble(services::DungeonSaveMarkAdDoubleRequest) override { co_return {}; }
    Task<services::ProceduralMapSaveResponse> SaveProceduralMap(services::ProceduralMapSaveRequest request) override {
        calls.push_back("save " + request.JsonBlob + " v" + request.AppVersion);
        const bool ok = co_await Hold();
        services::ProceduralMapSaveResponse response;
        if (ok) response.Succeed();
        else response.Fail(services::ServiceError::INVALID_REQUEST, "refused");
        co_return response;
    }
    Task<services::ProceduralMapLoadResponse> LoadProceduralMap(services::ProceduralMapLoadRequest) override { co_return {}; }

    // Answers the oldest open write.
    void Answer(bool ok = true) {
        ASSERT_FALSE(open.empty());
        auto next = open.front();
        open.pop_front();
        next->TrySetResult(ok);
    }

    std::vector<std::string> calls;
    std::deque<std::shared_ptr<CompletionSource<bool>>> open;

private:
    Task<bool> Hold() {
        auto source = std::make_shared<CompletionSource<bool>>();
        open.push_back(source);
        return source->Task();
    }
};

TEST(ServiceRunSaveStoreTest, SavesMadeWhileOneIsInFlightReachTheServiceAfterItOnlyTheNewest) {
    HeldSaveService service;
    ServiceRunSaveStore store(service, "");
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_TRUE(store.Save("a", 0, "1.0"));
    EXPECT_TRUE(store.Save("b", 1, "1.0"));
    EXPECT_TRUE(store.Save("c", 2, "1.0"));
    // The run reads its newest text at once, before the service has stored anything.
    EXPECT_EQ(store.Load(), "c");
    EXPECT_EQ(store.LastSequence(), 2);
    EXPECT_EQ(service.calls, (std::vector<std::string>{"save a v1.0"}));
    EXPECT_FALSE(store.Idle());
    service.Answer();
    EXPECT_EQ(service.calls, (std::vector<std::string>{"save a v1.0", "save c v1.0"}));
    service.Answer();
    EXPECT_TRUE(store.Idle());
}

TEST(ServiceRunSaveStoreTest, ADeleteGoesAfterTheSaveInFlightAndReplacesTheOneWaiting) {
    HeldSaveService service;
    ServiceRunSaveStore store(service, "kept");
    EXPECT_EQ(store.Load(), "kept");
    EXPECT_TRUE(store.Save("a", 0, "1.0"));
    EXPECT_TRUE(store.Save("b", 1, "1.0"));
    store.Delete();
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_EQ(store.LastSequence(), -1);
    service.Answer();
    EXPECT_EQ(service.calls, (std::vector<std::string>{"save a v1.0", "delete"}));
    service.Answer();
    EXPECT_TRUE(store.Idle());
}

TEST(ServiceRunSaveStoreTest, AnOlderSnapshotIsRefusedAndTheNewerTextStays) {
    HeldSaveService service;
    ServiceRunSaveStore store(service, "");
    log::LogCapture capture;
    EXPECT_TRUE(store.Save("new", 5, "1.0"));
    EXPECT_FALSE(store.Save("old", 4, "1.0"));
    EXPECT_FALSE(store.Save("same", 5, "1.0"));
    EXPECT_EQ(store.Load(), "new");
    EXPECT_EQ(capture.Count(log::Level::Warning, "older run save"), 2);
    service.Answer();
    EXPECT_EQ(service.calls, (std::vector<std::string>{"save new v1.0"}));
    EXPECT_TRUE(store.Idle());
}

TEST(ServiceRunSaveStoreTest, AWriteTheServiceRefusesIsLoggedAndTheNextStillGoes) {
    HeldSaveService service;
    auto store = std::make_unique<ServiceRunSaveStore>(service, "");
    log::LogCapture capture;
    EXPECT_TRUE(store->Save("a", 0, "1.0"));
    EXPECT_TRUE(store->Save("b", 1, "1.0"));
    service.Answer(false);
    EXPECT_EQ(capture.Count(log::Level::Error, "SaveProceduralMap 실패: INVALID_REQUEST refused"), 1);
    EXPECT_EQ(service.calls.size(), 2u);
    // The store may go while a write is in flight: the write ends on its own.
    store.reset();
    service.Answer();
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
}

}  // namespace
}  // namespace cb::run
