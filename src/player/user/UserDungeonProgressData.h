#pragma once
// The one run in progress or just finished ("user_dungeon_progress"): the graphs it walks and
// how far it is, its master seed, the card-reward pity of a campaign run, the run save text
// (stored as it is, never read here) and the result of a finished run awaiting its screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/pity/CampaignPityState.h"
#include "profile/records/UserRecord.h"
#include "player/user/PendingRewardItem.h"

namespace cb::domain {
struct PityUpdate;
}

namespace cb::player {

enum class RunSourceKind : int32_t { Campaign = 0, Lobby = 1 };

struct UserDungeonProgress {
    std::vector<std::string> GraphCodes;
    int32_t GraphIndex = 0;
    RunSourceKind SourceKind = RunSourceKind::Campaign;
    std::string SourceCode;
    int32_t Stage = 0;
    int32_t Index = 0;
    std::string SaveBlob;
    int32_t Seed = 0;
    profile::CampaignPityState PityState;
    bool FreshRestart = false;
    bool AwaitingResult = false;
    bool ResultIsSuccess = false;
    std::vector<PendingRewardItem> ResultRewards;
    std::string ResultAtDetail;
    bool AdDoubleTaken = false;

    // GraphCodes[GraphIndex] while the index is inside the list.
    std::optional<std::string> DungeonCode() const;
    std::optional<std::string> CampaignCode() const;
    std::optional<std::string> LobbyCode() const;
    int32_t ChapterIndex() const { return GraphIndex; }
};

class IReadOnlyUserDungeonProgressData {
public:
    virtual ~IReadOnlyUserDungeonProgressData() = default;
    virtual const UserDungeonProgress& Data() const = 0;
    virtual bool IsCampaign() const = 0;
};

class UserDungeonProgressData final : public profile::UserRecord, public IReadOnlyUserDungeonProgressData {
public:
    UserDungeonProgressData() : profile::UserRecord(profile::UserDataKind::DungeonProgress) {}

    std::string ToJson() const override;
    const UserDungeonProgress& Data() const override { return progress_; }
    bool IsCampaign() const override { return progress_.CampaignCode().has_value(); }

    void Internal_EntryRun(RunSourceKind kind, std::string sourceCode, const std::vector<std::string>* graphCodes,
                           int32_t seed);
    // Clears the finished run's result; does not mark the record itself.
    void ClearPendingResult();
    void Internal_AdvanceGraph(std::string saveBlob);
    void Internal_SaveBlob(std::string jsonBlob);
    void Internal_ClearBlob();
    void Internal_SetPendingResult(bool isSuccess, const std::vector<PendingRewardItem>* rewards,
                                   std::string resultAtDetail);
    void Internal_MarkAdDoubleTaken();
    void Internal_SetFreshRestart(bool value);
    void Internal_ResetPityState();
    // Takes the four new values of a card offer's pity update (its appeared flags are not kept).
    void Internal_UpdatePityState(const cb::domain::PityUpdate& update);
    // A copy of the state, or a zeroed one for none.
    void Internal_SetPityState(const profile::CampaignPityState* state);
    void Internal_MarkDirty() { MarkDirty(); }

protected:
    void ResetState() override { progress_ = UserDungeonProgress{}; }
    void ReadState(std::string_view json) override;

private:
    UserDungeonProgress progress_;
};

}  // namespace cb::player
