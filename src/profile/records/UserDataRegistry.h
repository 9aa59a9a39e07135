#pragma once
// The registry of the player records: owns one record per category, keeps them in registry
// order whatever the order they are added in, and answers what the records give together (the
// concatenated contributions, the read-only views of IUserDataSource), the load of the texts
// the backend returns, the collection of the dirty texts to save and the reset of every record.
// The manager of the application wraps it and binds it to UserDataCatalog.
//
// Saving is guarded: a record whose last load was refused (IsLoadFailed) is never collected,
// so its initial state can never replace the backend's copy; dirty flags are cleared only for
// the categories whose save went through (ClearSaved).

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/IUserData.h"
#include "profile/records/IUserDataSource.h"
#include "profile/records/UserDataKeys.h"

namespace cb::profile {

// One stored text of a category, as the backend returns it or the save sends it.
struct UserDataText {
    std::string Category;
    std::string Json;
};

#define CB_USER_DATA_VIEWS(X)                                                                   \
    X(player, UserCurrencyData) X(player, UserRelicsData) X(profile, UserGachaData) X(domain, UserEquipData) X(profile, UserPurchaseData) \
    X(profile, UserResetCountData) X(player, UserDungeonData) X(player, UserDungeonProgressData) X(player, UserTutorialData)     \
    X(player, UserCampaignRewardData) X(player, UserDailyMissionData) X(player, UserAttendanceData) X(player, UserCampaignData) \
    X(player, UserAbilityData) X(player, UserCardData) X(player, UserTrainingData) X(player, UserUltimateData)                  \
    X(player, UserEncyclopediaData) X(player, UserLobbyDungeonData) X(player, UserBuddyData) X(profile, UserFundData)            \
    X(player, UserExpeditionData) X(player, UserAlramData) X(player, UserGuideQuestData)

class UserDataRegistry final : public IUserDataSource {
public:
    UserDataRegistry() = default;
    UserDataRegistry(const UserDataRegistry&) = delete;
    UserDataRegistry& operator=(const UserDataRegistry&) = delete;

    // Takes the record into its category's place and returns it. A record whose category is
    // not one of the 27 keys, or whose category is taken, is a caller's fault:
    // std::invalid_argument. The record's read-only view (when it has one) becomes the answer
    // of its IUserDataSource property.
    template <class Record>
    Record& Add(std::unique_ptr<Record> record) {
        Record* added = record.get();  // Place refuses a null record before it is used
        Place(std::unique_ptr<IUserData>(std::move(record)));
        Attach(added);
        return *added;
    }

    // The record of a category key; null for an unknown key or one without a record.
    IUserData* Find(std::string_view category) const;
    IUserData* Get(UserDataKind kind) const { return records_[static_cast<size_t>(kind)].get(); }
    // The registered records in registry order.
    std::vector<IUserData*> GetAll() const;

    // The contributions of every record in registry order (records without any are skipped).
    std::vector<UserStatBonus> GetStats() const override;
    std::vector<UserCardEnhance> GetDefCardEnhance() const;
    std::vector<std::shared_ptr<const cb::domain::Card>> GetCards() const;
    std::vector<std::shared_ptr<const cb::domain::Relics>> GetRelics() const;

    // The boot load: each text goes to the record of its category (LoadFromJson, then
    // ClearDirty); a text of an unknown category is skipped with a warning; categories not
    // given leave their records as they are. Raises OnDataReloaded once. Returns the categories
    // whose text was refused (their records hold the initial state and are kept out of saves).
    std::vector<std::string> LoadAll(const std::vector<UserDataText>& texts);

    // (category, ToJson()) of every dirty record in registry order, leaving out records whose
    // last load was refused (with one warning each). Flags stay set until ClearSaved.
    std::vector<UserDataText> CollectDirty() const;
    // Clears the dirty flags of the categories a save delivered.
    void ClearSaved(const std::vector<std::string>& categories);

    // Every record back to its initial state (LoadFromJson with an empty text), then
    // OnDataReloaded.
    void ResetAll();

    cb::Event<> OnDataReloaded;

#define CB_USER_DATA_VIEW_GETTER(Ns, Name) \
    Ns::IReadOnly##Name* Name() const override { return views_.Name; }
    CB_USER_DATA_VIEWS(CB_USER_DATA_VIEW_GETTER)
#undef CB_USER_DATA_VIEW_GETTER

private:
    void Place(std::unique_ptr<IUserData> record);

    // Overloads chosen by the record's view base; records without a view take the last one.
#define CB_USER_DATA_VIEW_ATTACH(Ns, Name) \
    void Attach(Ns::IReadOnly##Name* view) { views_.Name = view; }
    CB_USER_DATA_VIEWS(CB_USER_DATA_VIEW_ATTACH)
#undef CB_USER_DATA_VIEW_ATTACH
    void Attach(const void*) {}

    struct Views {
#define CB_USER_DATA_VIEW_FIELD(Ns, Name) Ns::IReadOnly##Name* Name = nullptr;
        CB_USER_DATA_VIEWS(CB_USER_DATA_VIEW_FIELD)
#undef CB_USER_DATA_VIEW_FIELD
    };

    std::array<std::unique_ptr<IUserData>, UserDataKindCount> records_;
    Views views_;
};

}  // namespace cb::profile
