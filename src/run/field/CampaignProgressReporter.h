#pragma once
// The row of every map node the walker visits in a campaign chapter, reported to the progress
// service, which keeps the highest row reached per chapter (whether a row is higher than the
// stored one is the service's decision, not the reporter's).

#include <cstdint>
#include <functional>

namespace cb::player {
struct UserDungeonProgress;
}  // namespace cb::player

namespace cb::run {

class ICampaignProgressReporter {
public:
    virtual ~ICampaignProgressReporter() = default;
    virtual void ReportRow(int32_t row) = 0;
};

class CampaignProgressReporter final : public ICampaignProgressReporter {
public:
    // The player's dungeon progress record, read at every report (null: none, nothing is sent).
    using ProgressSource = std::function<const player::UserDungeonProgress*()>;
    explicit CampaignProgressReporter(ProgressSource progress) : progress_(std::move(progress)) {}

    // A negative row, a run without a progress record, one that is no campaign's or a missing
    // progress service sends nothing; otherwise the row goes to the service without waiting
    // (a failure is logged).
    void ReportRow(int32_t row) override;

private:
    ProgressSource progress_;
};

}  // namespace cb::run
