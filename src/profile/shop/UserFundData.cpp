/*
 * Keeps a player's fund claims, the unlocks already shown and a baseline flag, and converts them
 * to and from JSON. The Internal_ methods first test whether anything would change, so a repeated
 * call neither marks the record dirty nor raises an event.
 */
#include "profile/shop/UserFundData.h"

#include <algorithm>

#include "profile/records/RecordJson.h"

namespace cb::profile {

bool UserFundData::IsClaimed(int32_t fundRewardId, int32_t tier) const {
    return std::find(claims_.begin(), claims_.end(), FundClaim{fundRewardId, tier}) != claims_.end();
}

bool UserFundData::IsUnlockShown(int32_t fundId) const {
    return std::find(shownUnlocks_.begin(), shownUnlocks_.end(), fundId) != shownUnlocks_.end();
}

// Reward id and tier together identify a claim, so claiming reward 7 at tier 0 leaves tier 1 open.
void UserFundData::Internal_Claim(int32_t fundRewardId, int32_t tier) {
    if (IsClaimed(fundRewardId, tier)) return;
    claims_.push_back({fundRewardId, tier});
    MarkDirty();
    OnChanged.Raise();
}

void UserFundData::Internal_Unclaim(int32_t fundRewardId, int32_t tier) {
    // Removes every equal entry, so a duplicate read from JSON goes too; a count of 0 means there
    // was nothing to undo.
    if (std::erase(claims_, FundClaim{fundRewardId, tier}) == 0) return;
    MarkDirty();
    OnChanged.Raise();
}

void UserFundData::Internal_MarkUnlockShown(int32_t fundId) {
    if (IsUnlockShown(fundId)) return;
    shownUnlocks_.push_back(fundId);
    // Marks the record dirty but does not raise OnChanged, unlike a claim.
    MarkDirty();
}

void UserFundData::Internal_MarkBaselineDone() {
    if (baselineDone_) return;
    baselineDone_ = true;
    MarkDirty();
}

// Clears the fields alone, without marking the record dirty or raising OnChanged.
void UserFundData::ResetState() {
    claims_.clear();
    shownUnlocks_.clear();
    baselineDone_ = false;
}

std::string UserFundData::ToJson() const {
    RecordJson::Out claims = RecordJson::Out::array();
    for (const auto& claim : claims_) {
        RecordJson::Out object;
        object["RewardId"] = claim.RewardId;
        object["Tier"] = claim.Tier;
        claims.push_back(std::move(object));
    }
    RecordJson::Out state;
    state["Claims"] = std::move(claims);
    state["ShownUnlocks"] = shownUnlocks_;
    state["BaselineDone"] = baselineDone_;
    return RecordJson::Write(state);
}

// Claims are appended to the list, so it should start empty, as ResetState leaves it; otherwise
// old claims would remain beside the ones read. Member names must match those ToJson writes.
void UserFundData::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    if (const auto* claims = RecordJson::ArrayMember(root, "Claims")) {
        for (const auto& element : *claims) {
            const auto& object = RecordJson::ObjectElement(element, "Claims");
            FundClaim claim;
            RecordJson::Read(object, "RewardId", claim.RewardId);
            RecordJson::Read(object, "Tier", claim.Tier);
            claims_.push_back(claim);
        }
    }
    RecordJson::Read(root, "ShownUnlocks", shownUnlocks_);
    RecordJson::Read(root, "BaselineDone", baselineDone_);
}

}  // namespace cb::profile
