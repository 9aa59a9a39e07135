#pragma once
// Progress through the campaigns ("user_campaign"): per campaign the chapters passed, the
// completion flag and the highest row (stage) reached per chapter. Records saved before rows
// existed get rows for the chapters they had passed at their first row access.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::domain {
class Campaign;
struct CampaignRewardEntry;
}  // namespace cb::domain

namespace cb::player {

struct UserChapterRow {
    int32_t ChapterIndex = 0;
    int32_t HighestRow = 0;
};

struct UserCampaignRecord {
    std::string CampaignCode;
    // Chapters passed, also the 0-based index of the furthest chapter reached.
    int32_t HighestChapter = 0;
    bool IsCompleted = false;
    std::vector<UserChapterRow> ChapterRows;
};

class IReadOnlyUserCampaignData {
public:
    using CampaignList = std::vector<std::shared_ptr<const cb::domain::Campaign>>;
    virtual ~IReadOnlyUserCampaignData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeHighestRowChanged(
        std::function<void(const std::string&, int32_t, int32_t)> handler) = 0;
    [[nodiscard]] virtual cb::Subscription SubscribeCampaignCompletedChanged(
        std::function<void(const std::string&)> handler) = 0;
    [[nodiscard]] virtual cb::Subscription SubscribeCampaignReset(std::function<void(const std::string&)> handler) = 0;
    virtual bool IsCompleted(std::string_view code) const = 0;
    virtual int32_t GetHighestChapter(std::string_view code) const = 0;
    virtual int32_t GetHighestRow(std::string_view code, int32_t chapterIndex) = 0;
    virtual int32_t GetMaxClearedOrderIndex() const = 0;
    // Whether the campaign of the code is open, judged within its series list.
    virtual bool IsUnlocked(std::string_view code, const CampaignList* series) const = 0;
    // The chapters passed over every campaign (each counted up to its chapter count when the
    // tables have it).
    virtual int32_t GetClearedChapterCount() const = 0;
};

class UserCampaignData final : public profile::UserRecord, public IReadOnlyUserCampaignData {
public:
    UserCampaignData() : profile::UserRecord(profile::UserDataKind::Campaign) {}

    std::string ToJson() const override;

    cb::Subscription SubscribeHighestRowChanged(std::function<void(const std::string&, int32_t, int32_t)> h) override {
        return OnHighestRowChanged.Subscribe(std::move(h));
    }
    cb::Subscription SubscribeCampaignCompletedChanged(std::function<void(const std::string&)> h) override {
        return OnCampaignCompletedChanged.Subscribe(std::move(h));
    }
    cb::Subscription SubscribeCampaignReset(std::function<void(const std::string&)> h) override {
        return OnCampaignReset.Subscribe(std::move(h));
    }
    bool IsCompleted(std::string_view code) const override;
    int32_t GetHighestChapter(std::string_view code) const override;
    int32_t GetHighestRow(std::string_view code, int32_t chapterIndex) override;
    int32_t GetMaxClearedOrderIndex() const override;
    bool IsUnlocked(std::string_view code, const CampaignList* series) const override;
    int32_t GetClearedChapterCount() const override;

    // Whether a reward milestone's requirement is met by the campaign view (false without).
    static bool IsRequirementMet(const cb::domain::CampaignRewardEntry* milestone, IReadOnlyUserCampaignData* view);
    // The same over the campaign view of UserDataCatalog::Current.
    static bool IsRequirementMet(const cb::domain::CampaignRewardEntry* milestone);

    void Internal_UpdateHighestChapter(std::string_view code, int32_t chapter);
    void Internal_Complete(std::string_view code);
    void Internal_ResetCampaignProgress(std::string_view code);
    void Internal_UpdateHighestRow(std::string_view code, int32_t chapterIndex, int32_t row);

    const std::vector<UserCampaignRecord>& Records() const { return records_; }

    cb::Event<const std::string&, int32_t, int32_t> OnHighestRowChanged;
    cb::Event<const std::string&> OnCampaignCompletedChanged;
    cb::Event<const std::string&> OnCampaignReset;

protected:
    void ResetState() override { records_.clear(); }
    void ReadState(std::string_view json) override;

private:
    const UserCampaignRecord* Find(std::string_view code) const;
    UserCampaignRecord* Find(std::string_view code);
    UserCampaignRecord& FindOrCreate(std::string_view code);
    void MigrateRows(UserCampaignRecord& record);

    std::vector<UserCampaignRecord> records_;
};

// Which campaign reward milestones were claimed ("user_campaign_reward"), as keys
// "<campaign code>_<milestone index>".
class IReadOnlyUserCampaignRewardData {
public:
    virtual ~IReadOnlyUserCampaignRewardData() = default;
    virtual bool IsClaimed(std::string_view code, int32_t index) const = 0;
    // Some milestone of a campaign of the tables is met and not claimed.
    virtual bool HasCampaignClaimable() const = 0;
};

class UserCampaignRewardData final : public profile::UserRecord, public IReadOnlyUserCampaignRewardData {
public:
    UserCampaignRewardData() : profile::UserRecord(profile::UserDataKind::CampaignReward) {}

    std::string ToJson() const override;
    bool IsClaimed(std::string_view code, int32_t index) const override;
    bool HasCampaignClaimable() const override;

    void Internal_Claim(std::string_view code, int32_t index);
    void Internal_Unclaim(std::string_view code, int32_t index);
    void Internal_ResetAll();
    void Internal_MarkDirty() { MarkDirty(); }

    static std::string KeyOf(std::string_view code, int32_t index);

protected:
    void ResetState() override { claimedKeys_.clear(); }
    void ReadState(std::string_view json) override;

private:
    std::vector<std::string> claimedKeys_;
};

}  // namespace cb::player
