/*
 * Keeps the state of one dungeon run in progress_, changes it, and turns it into JSON and back.
 * Internal_EntryRun starts a run, Internal_AdvanceGraph and Internal_SaveBlob record its movement,
 * and Internal_SetPendingResult stores an outcome that stays until it is replaced or cleared. The
 * Internal_ methods here set their fields first and finish with MarkDirty. ToJson and ReadState
 * must agree on member names and on the integer values of the enums, since one reads what the
 * other writes.
 */
#include "player/user/UserDungeonProgressData.h"

#include <cmath>
#include <limits>

#include "domain/relic/reward/CardRewardPicker.h"
#include "profile/records/RecordJson.h"

namespace cb::player {

std::optional<std::string> UserDungeonProgress::DungeonCode() const {
    // GraphIndex can pass the end of the list, because Internal_AdvanceGraph raises it without
    // looking at GraphCodes. With three codes, index 2 gives the last one and index 3 gives
    // nullopt.
    if (GraphIndex < 0 || static_cast<size_t>(GraphIndex) >= GraphCodes.size()) return std::nullopt;
    return GraphCodes[static_cast<size_t>(GraphIndex)];
}

std::optional<std::string> UserDungeonProgress::CampaignCode() const {
    // Campaign is the default SourceKind, so a record that never entered a run has it too. The
    // list and code must therefore be filled before the run counts as a campaign; IsCampaign
    // relies on this.
    if (SourceKind != RunSourceKind::Campaign || GraphCodes.empty() || SourceCode.empty()) return std::nullopt;
    return SourceCode;
}

std::optional<std::string> UserDungeonProgress::LobbyCode() const {
    // The same test for the other kind, so at most one of CampaignCode and LobbyCode has a value.
    if (SourceKind != RunSourceKind::Lobby || GraphCodes.empty() || SourceCode.empty()) return std::nullopt;
    return SourceCode;
}

void UserDungeonProgressData::Internal_EntryRun(RunSourceKind kind, std::string sourceCode,
                                                const std::vector<std::string>* graphCodes, int32_t seed) {
    // A null list is stored as an empty one, which leaves DungeonCode, CampaignCode and LobbyCode
    // without a value.
    progress_.GraphCodes = graphCodes ? *graphCodes : std::vector<std::string>{};
    progress_.SourceCode = std::move(sourceCode);
    progress_.SourceKind = kind;
    progress_.Seed = seed;
    progress_.GraphIndex = 0;
    progress_.Stage = 0;
    progress_.Index = 0;
    // Only a campaign run starts its pity afresh; a lobby run leaves the stored pity as it was.
    // FreshRestart is not touched for either kind.
    if (kind == RunSourceKind::Campaign) progress_.PityState = profile::CampaignPityState{};
    // The save text and the result belong to the previous run and would otherwise be taken for
    // those of the new one.
    progress_.SaveBlob.clear();
    ClearPendingResult();
    MarkDirty();
}

void UserDungeonProgressData::ClearPendingResult() {
    progress_.AwaitingResult = false;
    progress_.ResultIsSuccess = false;
    progress_.ResultRewards.clear();
    progress_.ResultAtDetail.clear();
    progress_.AdDoubleTaken = false;
}

// Moves to the start of the next graph: GraphIndex 1, Stage 4, Index 2 becomes 2, 0, 0. The seed,
// the pity and the graph list carry over.
void UserDungeonProgressData::Internal_AdvanceGraph(std::string saveBlob) {
    progress_.SaveBlob = std::move(saveBlob);
    progress_.Stage = 0;
    progress_.Index = 0;
    // Stops at the int32_t maximum, because signed overflow is undefined.
    if (progress_.GraphIndex < std::numeric_limits<int32_t>::max()) ++progress_.GraphIndex;
    MarkDirty();
}

void UserDungeonProgressData::Internal_SaveBlob(std::string jsonBlob) {
    progress_.SaveBlob = std::move(jsonBlob);
    MarkDirty();
}

// Drops the save text and any pending result but keeps the graph list, position, seed and pity, so
// DungeonCode answers as before.
void UserDungeonProgressData::Internal_ClearBlob() {
    progress_.SaveBlob.clear();
    ClearPendingResult();
    MarkDirty();
}

// Replaces an earlier pending result as a whole. Null rewards become an empty list, and
// AdDoubleTaken returns to false so that a doubling taken for the earlier result does not count
// for this one.
void UserDungeonProgressData::Internal_SetPendingResult(bool isSuccess, const std::vector<PendingRewardItem>* rewards,
                                                        std::string resultAtDetail) {
    progress_.AwaitingResult = true;
    progress_.ResultIsSuccess = isSuccess;
    progress_.ResultRewards = rewards ? *rewards : std::vector<PendingRewardItem>{};
    progress_.ResultAtDetail = std::move(resultAtDetail);
    progress_.AdDoubleTaken = false;
    MarkDirty();
}

void UserDungeonProgressData::Internal_MarkAdDoubleTaken() {
    progress_.AdDoubleTaken = true;
    MarkDirty();
}

void UserDungeonProgressData::Internal_SetFreshRestart(bool value) {
    progress_.FreshRestart = value;
    MarkDirty();
}

void UserDungeonProgressData::Internal_ResetPityState() {
    progress_.PityState = profile::CampaignPityState{};
    MarkDirty();
}

void UserDungeonProgressData::Internal_UpdatePityState(const cb::domain::PityUpdate& update) {
    update.ApplyTo(progress_.PityState);
    MarkDirty();
}

void UserDungeonProgressData::Internal_SetPityState(const profile::CampaignPityState* state) {
    progress_.PityState = state ? state->Clone() : profile::CampaignPityState{};
    MarkDirty();
}

namespace {

// A missing or null member leaves the field as it is; any other value that is not a number throws
// DataError.
void ReadFloat(const profile::RecordJson::Json& object, std::string_view name, float& field) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number()) throw DataError("member '" + std::string(name) + "' is not a number");
    const double v = it->get<double>();
    // Checked as a double before the cast, because converting a value outside the float range is
    // undefined: 1e38 passes, 1e39 throws. NaN needs the isfinite test, since it would slip
    // through the comparison.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        throw DataError("member '" + std::string(name) + "' is beyond the float range");
    }
    field = static_cast<float>(v);
}

// Reads an enum stored as its integer. The highest accepted value is last itself: with last 1, the
// values 0 and 1 pass while -1 and 2 throw DataError before field is written.
template <class Enum>
void ReadEnum(const profile::RecordJson::Json& object, std::string_view name, Enum& field, int32_t last) {
    // Starts from the present value, so the field keeps it if Read leaves v alone.
    int32_t v = static_cast<int32_t>(field);
    profile::RecordJson::Read(object, name, v);
    if (v < 0 || v > last) throw DataError("member '" + std::string(name) + "' names no member");
    field = static_cast<Enum>(v);
}

}  // namespace

void UserDungeonProgressData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    auto& p = progress_;
    profile::RecordJson::Read(root, "GraphCodes", p.GraphCodes);
    profile::RecordJson::Read(root, "GraphIndex", p.GraphIndex);
    // The limit 1 is RunSourceKind::Lobby. A new kind needs a higher limit here, or records that
    // ToJson writes with it will be refused on loading.
    ReadEnum(root, "SourceKind", p.SourceKind, 1);
    profile::RecordJson::Read(root, "SourceCode", p.SourceCode);
    profile::RecordJson::Read(root, "Stage", p.Stage);
    profile::RecordJson::Read(root, "Index", p.Index);
    profile::RecordJson::Read(root, "SaveBlob", p.SaveBlob);
    profile::RecordJson::Read(root, "Seed", p.Seed);
    if (const auto* pity = profile::RecordJson::ObjectMember(root, "PityState")) {
        profile::RecordJson::Read(*pity, "MissRareCount", p.PityState.MissRareCount);
        profile::RecordJson::Read(*pity, "MissHeroCount", p.PityState.MissHeroCount);
        ReadFloat(*pity, "RareAdjust", p.PityState.RareAdjust);
        ReadFloat(*pity, "HeroAdjust", p.PityState.HeroAdjust);
    }
    profile::RecordJson::Read(root, "FreshRestart", p.FreshRestart);
    profile::RecordJson::Read(root, "AwaitingResult", p.AwaitingResult);
    profile::RecordJson::Read(root, "ResultIsSuccess", p.ResultIsSuccess);
    if (const auto* rewards = profile::RecordJson::ArrayMember(root, "ResultRewards")) {
        // Rewards are appended to the list, so it has to be empty before loading, as ResetState
        // leaves it.
        for (const auto& element : *rewards) {
            const auto& item = profile::RecordJson::ObjectElement(element, "ResultRewards");
            PendingRewardItem reward;
            ReadEnum(item, "Type", reward.Type, 4);
            profile::RecordJson::Read(item, "Code", reward.Code);
            profile::RecordJson::Read(item, "Value", reward.Value);
            ReadEnum(item, "EquipGrade", reward.EquipGrade, 5);
            profile::RecordJson::Read(item, "EquipGradeLevel", reward.EquipGradeLevel);
            p.ResultRewards.push_back(std::move(reward));
        }
    }
    profile::RecordJson::Read(root, "ResultAtDetail", p.ResultAtDetail);
    profile::RecordJson::Read(root, "AdDoubleTaken", p.AdDoubleTaken);
}

std::string UserDungeonProgressData::ToJson() const {
    const auto& p = progress_;
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["GraphCodes"] = p.GraphCodes;
    state["GraphIndex"] = p.GraphIndex;
    // Enums go out as plain integers, the form ReadEnum takes back.
    state["SourceKind"] = static_cast<int32_t>(p.SourceKind);
    state["SourceCode"] = p.SourceCode;
    state["Stage"] = p.Stage;
    state["Index"] = p.Index;
    state["SaveBlob"] = p.SaveBlob;
    state["Seed"] = p.Seed;
    profile::RecordJson::Out pity = profile::RecordJson::Out::object();
    pity["MissRareCount"] = p.PityState.MissRareCount;
    pity["MissHeroCount"] = p.PityState.MissHeroCount;
    pity["RareAdjust"] = p.PityState.RareAdjust;
    pity["HeroAdjust"] = p.PityState.HeroAdjust;
    state["PityState"] = std::move(pity);
    state["FreshRestart"] = p.FreshRestart;
    state["AwaitingResult"] = p.AwaitingResult;
    state["ResultIsSuccess"] = p.ResultIsSuccess;
    profile::RecordJson::Out rewards = profile::RecordJson::Out::array();
    for (const auto& r : p.ResultRewards) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["Type"] = static_cast<int32_t>(r.Type);
        item["Code"] = r.Code;
        item["Value"] = r.Value;
        item["EquipGrade"] = static_cast<int32_t>(r.EquipGrade);
        item["EquipGradeLevel"] = r.EquipGradeLevel;
        rewards.push_back(std::move(item));
    }
    state["ResultRewards"] = std::move(rewards);
    state["ResultAtDetail"] = p.ResultAtDetail;
    state["AdDoubleTaken"] = p.AdDoubleTaken;
    return profile::RecordJson::Write(state);
}

}  // namespace cb::player
