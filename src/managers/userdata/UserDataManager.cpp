/*
 * Builds one object per player record from a single macro list, hands ownership of them to the
 * registry, and routes granted items into the record that stores them. CB_MANAGED_RECORDS drives
 * the owning fields, the raw pointers, the Get specialisations and the registration, so adding a
 * record there updates all four. Grants and Get go through the raw pointers and work from
 * construction on, while the aggregates go through registry_ and depend on Initialize.
 */
#include "managers/userdata/UserDataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <variant>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/Buddy.h"
#include "platform/base/Log.h"
#include "domain/equip/UserEquipData.h"
#include "profile/gacha/UserGachaData.h"
#include "player/offer/UserAlramData.h"
#include "profile/session/UserSessionData.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "profile/shop/UserSubscribeData.h"
#include "player/user/AbilityBonusCache.h"
#include "player/user/UserAbilityData.h"
#include "player/user/UserAccountData.h"
#include "player/user/UserAttendanceData.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCampaignData.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserExpeditionData.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "player/user/UserRelicsData.h"
#include "player/user/UserTrainingData.h"
#include "player/user/UserTutorialData.h"
#include "player/user/UserUltimateData.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::managers {

// The records in registry order.
#define CB_MANAGED_RECORDS(X)                                                                                      \
    X(player, UserCurrencyData) X(player, UserRelicsData) X(profile, UserGachaData) X(domain, UserEquipData) X(profile, UserPurchaseData)                    \
    X(profile, UserResetCountData) X(player, UserDungeonData) X(player, UserDungeonProgressData) X(player, UserTutorialData)                        \
    X(player, UserCampaignRewardData) X(player, UserDailyMissionData) X(player, UserAttendanceData) X(player, UserCampaignData) X(player, UserAbilityData) \
    X(player, UserCardData) X(player, UserTrainingData) X(player, UserUltimateData) X(player, UserEncyclopediaData) X(player, UserLobbyDungeonData)        \
    X(player, UserBuddyData) X(profile, UserFundData) X(player, UserExpeditionData) X(player, UserAlramData) X(profile, UserSubscribeData)                   \
    X(player, UserGuideQuestData) X(profile, UserSessionData) X(player, UserAccountData)

// Each record has an owner and a raw pointer to the same object. Initialize empties the owners, so
// code that runs later must use the raw pointers.
struct UserDataManager::Records {
// The owners must come before the pointers: members are initialised in declaration order, and each
// pointer's initialiser reads its owner.
#define CB_RECORD_FIELD(Ns, Name) std::unique_ptr<Ns::Name> Name##Owned = std::make_unique<Ns::Name>();
    CB_MANAGED_RECORDS(CB_RECORD_FIELD)
#undef CB_RECORD_FIELD
#define CB_RECORD_POINTER(Ns, Name) Ns::Name* Name = Name##Owned.get();
    CB_MANAGED_RECORDS(CB_RECORD_POINTER)
#undef CB_RECORD_POINTER
};

// Reads the raw pointer because the owner is null after Initialize. Asking for a type outside the
// list compiles but fails at link time, since the primary template has no definition.
#define CB_RECORD_GET(Ns, Name)                                  \
    template <>                                              \
    Ns::Name& UserDataManager::Get<Ns::Name>() const { \
        return *records_->Name;                              \
    }
CB_MANAGED_RECORDS(CB_RECORD_GET)
#undef CB_RECORD_GET

UserDataManager::UserDataManager()
    : records_(std::make_unique<Records>()),
      abilityBonus_(std::make_unique<player::AbilityBonusCache>(records_->UserAbilityData)) {
    // The cache is built from the ability record and then lent to the currency record as a plain
    // pointer, so both must exist before this call. The manager keeps ownership of the cache.
    records_->UserCurrencyData->Internal_SetAbilityBonus(abilityBonus_.get());
}

// Defined here because unique_ptr needs the complete Records and AbilityBonusCache types to
// destroy them, and the header only declares those.
UserDataManager::~UserDataManager() = default;

void UserDataManager::Initialize() {
    // Without this guard a second call would add null owners to the registry, since the first call
    // has moved them all out.
    if (initialized_) return;
    initialized_ = true;
// Registration follows the macro list, so reordering that list also changes the order in which
// records reach the registry.
#define CB_RECORD_ADD(Ns, Name) registry_.Add(std::move(records_->Name##Owned));
    CB_MANAGED_RECORDS(CB_RECORD_ADD)
#undef CB_RECORD_ADD
}

void UserDataManager::ResetAll() { registry_.ResetAll(); }

// Items are not merged: two entries with the same code are two separate grants. An empty span does
// nothing.
void UserDataManager::AddObtainableItems(std::span<const text::ObtainableItem> items, catalog::SpecLookup* lookup) {
    for (const text::ObtainableItem& item : items) AddObtainableItem(item, lookup);
}

void UserDataManager::AddObtainableItem(const text::ObtainableItem& item, catalog::SpecLookup* lookup) {
    // Current() may also yield null. Equipment and card grants do not use the lookup, so they
    // still go through in that case.
    if (lookup == nullptr) lookup = catalog::SpecCatalog::Current();
    std::visit(
        [&](const auto& obtain) {
            using T = std::decay_t<decltype(obtain)>;
            if constexpr (std::is_same_v<T, text::CurrencyObtain>) {
                // With no lookup the currency is null and is still passed on, which leaves the
                // outcome to the currency record.
                const auto currency = lookup ? lookup->CurrencyObject(obtain.Code) : nullptr;
                records_->UserCurrencyData->Internal_AddCurrency(currency.get(), obtain.Amount);
            } else if constexpr (std::is_same_v<T, text::EquipObtain>) {
                // Equipment always arrives at level 1, grade level 0, whatever its source.
                records_->UserEquipData->Internal_Add(obtain.Code, obtain.EquipGrade, 1, 0, 1);
            } else if constexpr (std::is_same_v<T, text::CardObtain>) {
                records_->UserCardData->Internal_AddCount(obtain.Code, obtain.Count);
            } else if constexpr (std::is_same_v<T, text::BuddyObtain>) {
                // A buddy is paid out as its fragment currency and the buddy record is not
                // touched. If the lookup, the buddy or its fragment currency is missing, nothing
                // is granted and nothing is logged.
                const auto buddy = lookup ? lookup->BuddyObject(obtain.Code) : nullptr;
                const auto fragment = buddy ? lookup->CurrencyObject(buddy->FragmentCurrencyCode().str()) : nullptr;
                if (fragment) {
                    // Widened to 64 bits before multiplying and clamped after. 50 fragments times
                    // 3 gives 150, while 100000 times 30000 gives 3000000000, which is cut to
                    // 2147483647 instead of wrapping.
                    const int64_t amount = static_cast<int64_t>(buddy->UnlockFragments()) * obtain.Amount;
                    const int64_t clamped = std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX);
                    records_->UserCurrencyData->Internal_AddCurrency(fragment.get(), static_cast<int32_t>(clamped));
                }
            } else {
                // Reached by an unresolved random reward: it is logged and skipped, and the
                // remaining items of the span are still granted.
                log::Error("[UserData] 미해석 Random 보상 지급 스킵(resolve 누락): " + obtain.Code);
            }
        },
        item.Variant());
}

std::vector<profile::IUserData*> UserDataManager::GetAll() const { return registry_.GetAll(); }
std::vector<profile::UserStatBonus> UserDataManager::GetStats() const { return registry_.GetStats(); }
std::vector<profile::UserCardEnhance> UserDataManager::GetDefCardEnhance() const { return registry_.GetDefCardEnhance(); }
std::vector<std::shared_ptr<const domain::Card>> UserDataManager::GetCards() const { return registry_.GetCards(); }
std::vector<std::shared_ptr<const domain::Relics>> UserDataManager::GetRelics() const { return registry_.GetRelics(); }

}  // namespace cb::managers
