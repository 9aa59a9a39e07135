#pragma once
// The seams where a run opens the shop and the result screens, with the bots that stand in for
// them headless: the shop visit that leaves without buying, and the result presenter that
// records the outcome and, as the result screen's exit does, deletes the run save.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/RoomType.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::run {

class ShopSession;

class IShopVisit {
public:
    virtual ~IShopVisit() = default;
    // The shop of the room with the node id, opened already (its offers drawn); completes when
    // the player leaves it. Every purchase goes through the session.
    virtual platform::async::Task<void> VisitAsync(int32_t nodeId, ShopSession& session, platform::async::CancellationToken ct) = 0;
};

// The bot's visit: nothing in the run's rules says what a bot buys, so it leaves at once.
class LeavingShopVisit final : public IShopVisit {
public:
    platform::async::Task<void> VisitAsync(int32_t nodeId, ShopSession& session, platform::async::CancellationToken ct) override;
    int32_t Visits() const { return visits_; }

private:
    int32_t visits_ = 0;
};

// The rooms a chapter of the run went through, in visit order, as the result summary shows them.
struct ChapterRoute {
    int32_t ChapterIndex = 0;
    // The chapter dungeon's name ("Chapter <n>" without one).
    std::string Name;
    std::vector<domain::RoomType> Rooms;
};

struct RunResult {
    bool IsSuccess = false;
    bool IsQuit = false;
    int32_t RoomsEnded = 0;
    // The step or service that failed, when the run ended on an error.
    std::string Error;
    // What the run earned for the player beyond the run (its out-of-run currency gains).
    std::vector<text::ObtainableItem> Rewards;
    // Every chapter with a recorded route, the current one included.
    std::vector<ChapterRoute> Routes;
};

class IResultPresenter {
public:
    virtual ~IResultPresenter() = default;
    // Shows the result and completes when the player leaves it.
    virtual platform::async::Task<void> PresentAsync(RunResult result, platform::async::CancellationToken ct) = 0;
};

class RecordingResultPresenter final : public IResultPresenter {
public:
    explicit RecordingResultPresenter(std::function<void()> deleteSave) : deleteSave_(std::move(deleteSave)) {}
    platform::async::Task<void> PresentAsync(RunResult result, platform::async::CancellationToken ct) override;
    const std::optional<RunResult>& Result() const { return result_; }
    int32_t Presentations() const { return presentations_; }

private:
    std::function<void()> deleteSave_;
    std::optional<RunResult> result_;
    int32_t presentations_ = 0;
};

}  // namespace cb::run
