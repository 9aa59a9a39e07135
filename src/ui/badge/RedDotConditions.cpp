/*
 * Decides, for each badge condition kind, whether its badge should light now, and ties the badge
 * to the change events behind that answer. Evaluate looks up records, tables and services again on
 * each call and stores no result in the condition, so it follows whichever source is current.
 * Subscribe binds to the objects present at that moment; where one is absent, no subscription is
 * made for it. What it makes goes through Hold, so Unsubscribe can drop it, and a second Subscribe
 * without an Unsubscribe between adds a second set. The notify callback carries no verdict: the
 * badge has to call Evaluate to get one.
 */
#include "ui/badge/RedDotConditions.h"

#include <algorithm>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/obtain/SpecEquipSource.h"
#include "catalog/obtain/SpecGuideQuestTables.h"
#include "domain/equip/EquipLevelCalc.h"
#include "domain/equip/UserEquip.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/relic/DeckConfig.h"
#include "domain/equip/UserEquipData.h"
#include "player/fund/FundRules.h"
#include "player/progress/UserProgressReader.h"
#include "player/user/BuddyGrowthJudge.h"
#include "player/user/UserGuideQuestData.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCardData.h"
#include "player/user/TrainingCalc.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDailyMissionData.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserLobbyDungeonData.h"
#include "player/user/UserTrainingData.h"
#include "core/clock/GameClock.h"
#include "profile/gacha/Gacha.h"
#include "profile/gacha/UserGacha.h"
#include "profile/gacha/UserGachaData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/shop/ShopProdItem.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "profile/shop/UserSubscribeData.h"
#include "profile/records/UserDataRegistry.h"
#include "services/contracts/EconomyServices.h"
#include "session/auth/AccountLink.h"
#include "services/contracts/GrowthServices.h"
#include "services/locator/GameServices.h"
#include "tables/schema/SpecTables.h"

namespace cb::ui {

namespace {

// The record behind one of the registry's read-only views, for its change events.
template <class Record, class View>
Record* RecordOf(View* (profile::IUserDataSource::*view)() const) {
    // The view is picked by a member function pointer, so one helper serves the different record
    // kinds. Null covers three cases: no current source, no such view, or a view whose object is
    // not a Record. Callers must test for it before use. The pointer is borrowed from the source
    // and is fetched anew for each use rather than kept.
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    if (source == nullptr) return nullptr;
    return dynamic_cast<Record*>((source->*view)());
}

player::UserCurrencyData* Currencies() {
    return RecordOf<player::UserCurrencyData>(&profile::IUserDataSource::UserCurrencyData);
}

// Any currency change calls the badge back (the amount and the currency are not needed).
cb::Subscription OnAnyCurrencyChange(player::UserCurrencyData& currency, std::function<void()> notify) {
    // The event passes two arguments while a badge callback takes none, so the lambda adapts one
    // to the other. It owns its copy of notify because it outlives this call. The returned
    // subscription has to be given to Hold, as Unsubscribe clears only what is held there.
    return currency.OnChangeCurrencyValue.Subscribe([notify = std::move(notify)](const profile::Currency&, int32_t) {
        notify();
    });
}

player::UserDailyMissionData* DailyMissions() {
    return RecordOf<player::UserDailyMissionData>(&profile::IUserDataSource::UserDailyMissionData);
}

}  // namespace

bool RedDotCdQuestClaim::Evaluate() {
    player::UserDailyMissionData* record = DailyMissions();
    if (record == nullptr) return false;
    // The all_ flag wins over codeName_, which is then not looked at.
    if (all_) return record->HasMissionClaimable();
    // A default-built condition has an empty code name and stays false without asking the record
    // about it.
    if (codeName_.empty()) return false;
    // Completion alone is not enough: a mission that is completed and already claimed has nothing
    // left to collect, so the claim turns the badge off.
    return record->IsCompleted(codeName_) && !record->IsMissionClaimed(codeName_);
}

void RedDotCdQuestClaim::Subscribe(std::function<void()> notify) {
    // With a single event to watch, notify can be moved into it; the kinds that watch several
    // events pass copies instead.
    if (player::UserDailyMissionData* record = DailyMissions()) Hold(record->OnChanged.Subscribe(std::move(notify)));
}

bool RedDotCdMilestoneClaim::Evaluate() {
    player::UserDailyMissionData* record = DailyMissions();
    if (record == nullptr) return false;
    if (all_) return record->HasMilestoneClaimable();
    const catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    if (lookup == nullptr) return false;
    const auto& milestones = lookup->AllDailyMilestones();
    // The one milestone is found by Id, stepping over null rows. An Id with no row ends in false.
    const auto it = std::find_if(milestones.begin(), milestones.end(),
                                 [&](const auto* row) { return row != nullptr && row->Id == milestoneId_; });
    if (it == milestones.end()) return false;
    const auto& row = **it;
    // The row's reset type picks the score to compare. For a Week row with RequiredScore 100, a
    // weekly score of 120 and a daily score of 30, 120 is used and the milestone counts as
    // reached; with any other reset type the 30 would be used and it would not.
    const int32_t score =
        row.ResetDateType == tables::ResetDateType::Week ? record->GetWeeklyScore() : record->GetDailyScore();
    // Reaching exactly the required score is enough. The claim is looked up by reset type and
    // step, not by the Id used to find the row.
    return score >= row.RequiredScore && !record->IsMilestoneClaimed(row.ResetDateType, row.Step);
}

void RedDotCdMilestoneClaim::Subscribe(std::function<void()> notify) {
    if (player::UserDailyMissionData* record = DailyMissions()) Hold(record->OnChanged.Subscribe(std::move(notify)));
}

bool RedDotCdEncyclopediaClaim::Evaluate() {
    services::IEncyclopediaService* service = services::GameServices::Encyclopedia();
    if (service == nullptr) return false;
    // An empty code list means any milestone, not none, so a default-built condition watches the
    // whole encyclopedia.
    if (milestoneCodes_.empty()) return service->HasClaimable();
    return std::any_of(milestoneCodes_.begin(), milestoneCodes_.end(),
                       [&](const std::string& code) { return service->IsClaimable(code); });
}

void RedDotCdEncyclopediaClaim::Subscribe(std::function<void()> notify) {
    // Evaluate is false without the service, whatever the records hold, so there is nothing to
    // watch then.
    if (services::GameServices::Encyclopedia() == nullptr) return;
    if (auto* record = RecordOf<player::UserEncyclopediaData>(&profile::IUserDataSource::UserEncyclopediaData))
        Hold(record->OnChanged.Subscribe(notify));
    // The card record is watched besides the encyclopedia record, so a change on either side makes
    // the badge ask again. The card event passes the changed card, which the lambda drops.
    if (auto* cards = RecordOf<player::UserCardData>(&profile::IUserDataSource::UserCardData))
        Hold(cards->OnCardChanged.Subscribe([notify](const player::UserCard&) { notify(); }));
}

bool RedDotCdTrainingUpgrade::Evaluate() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto* training = RecordOf<player::UserTrainingData>(&profile::IUserDataSource::UserTrainingData);
    player::UserCurrencyData* currency = Currencies();
    if (lookup == nullptr || training == nullptr || currency == nullptr) return false;
    const int32_t atk = training->AtkLevel();
    const int32_t hp = training->HpLevel();
    // A row must exist for the tier after the current one. If the levels give tier 3, row 4 is
    // looked up; when it is missing the answer is false, even if the floor lookup below would
    // still find a row.
    if (lookup->TrainingAdvance(player::TrainingCalc::Tier(atk, hp) + 1) == nullptr) return false;
    const tables::TrainingRow* next = lookup->Training(player::TrainingCalc::NextFloor(atk, hp));
    if (next == nullptr) return false;
    // The currency object stays in a local so that the raw pointer given to the check remains
    // valid during the call.
    const auto coin = lookup->CurrencyObject(player::TrainingCalc::COST_CURRENCY);
    return coin != nullptr && currency->CheckNeedCurrency(coin.get(), next->cost);
}

void RedDotCdTrainingUpgrade::Subscribe(std::function<void()> notify) {
    if (auto* training = RecordOf<player::UserTrainingData>(&profile::IUserDataSource::UserTrainingData))
        Hold(training->OnChanged.Subscribe(notify));
    // Coins earned or spent can flip the answer without any training change, so currency is
    // watched as well.
    if (player::UserCurrencyData* currency = Currencies()) Hold(OnAnyCurrencyChange(*currency, notify));
}

bool RedDotCdLobbyDungeonEntry::Evaluate() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto* dungeons = RecordOf<player::UserLobbyDungeonData>(&profile::IUserDataSource::UserLobbyDungeonData);
    player::UserCurrencyData* currency = Currencies();
    if (lookup == nullptr || dungeons == nullptr || currency == nullptr) return false;
    const tables::LobbyDungeonRow* row = lookup->LobbyDungeon(dungeonCode_);
    if (row == nullptr || row->DungeonType != tables::LobbyDungeonType::Boss) return false;
    const int32_t maxFloor = lookup->LobbyDungeonMaxFloor(dungeonCode_);
    // A maximum of 0 or less leaves no floor to play. With a maximum of 30, a cleared floor of 29
    // passes and 30 does not.
    if (maxFloor <= 0 || dungeons->GetClearedFloor(dungeonCode_) >= maxFloor) return false;
    const auto entry = lookup->CurrencyObject(row->Currency);
    // One unit of the row's currency is enough; the amount asked for is fixed here and not read
    // from the row.
    return entry != nullptr && currency->CheckNeedCurrency(entry.get(), 1);
}

void RedDotCdLobbyDungeonEntry::Subscribe(std::function<void()> notify) {
    if (player::UserCurrencyData* currency = Currencies()) Hold(OnAnyCurrencyChange(*currency, notify));
    if (auto* dungeons = RecordOf<player::UserLobbyDungeonData>(&profile::IUserDataSource::UserLobbyDungeonData))
        Hold(dungeons->OnChanged.Subscribe([notify](const std::string&) { notify(); }));
}

namespace {

// Unread flags of a service with HasUnread and SubscribeChanged.
template <class S>
bool UnreadOf(S* service) {
    // The null test comes first, so an unregistered service reads as nothing unread. The service
    // type is deduced, which lets mail and notices share this test without a common base.
    return service != nullptr && service->HasUnread();
}

}  // namespace

bool RedDotCdMailUnread::Evaluate() { return UnreadOf(services::GameServices::Mail()); }

void RedDotCdMailUnread::Subscribe(std::function<void()> notify) {
    if (services::IMailService* mail = services::GameServices::Mail()) Hold(mail->SubscribeChanged(std::move(notify)));
}

bool RedDotCdSubscribeClaim::Evaluate() {
    const services::ISubscribeService* subscriptions = services::GameServices::Subscribe();
    if (subscriptions == nullptr) return false;
    // For a single product the service is asked directly, so this path works without the tables;
    // the path below needs them to list the products.
    if (!all_) return subscriptions->HasClaimableDayReward(id_);
    auto* lookup = catalog::SpecCatalog::Current();
    // Missing tables and a missing product list both end as a null here, so one test covers the
    // two.
    const auto products = lookup ? lookup->ShopProdItems(profile::ShopProdKind::Subscribe) : nullptr;
    if (!products) return false;
    return std::any_of(products->begin(), products->end(),
                       [&](const auto& product) { return subscriptions->HasClaimableDayReward(product->Id()); });
}

void RedDotCdSubscribeClaim::Subscribe(std::function<void()> notify) {
    // The subscription record has no view in the read-only source: reached through the registry.
    auto* registry = dynamic_cast<profile::UserDataRegistry*>(profile::UserDataCatalog::Current());
    auto* record = registry ? dynamic_cast<profile::UserSubscribeData*>(registry->Get(profile::UserDataKind::Subscribe)) : nullptr;
    // A null pointer stays null through dynamic_cast, so a source that is not the registry, or a
    // record of another type, simply leaves this condition without a subscription.
    if (record) Hold(record->SubscribeOnChanged(std::move(notify)));
}

bool RedDotCdNotificationUnread::Evaluate() { return UnreadOf(services::GameServices::Notification()); }

void RedDotCdNotificationUnread::Subscribe(std::function<void()> notify) {
    if (services::INotificationService* notices = services::GameServices::Notification())
        Hold(notices->SubscribeChanged(std::move(notify)));
}

// Uses the tables and the card record without testing them, so it may be called only after
// Evaluate has found both present.
bool RedDotCdCardGrowth::CanGrow(const std::string& code) const {
    const catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto* cards = RecordOf<player::UserCardData>(&profile::IUserDataSource::UserCardData);
    // Unlocking is tried first. A card that cannot be unlocked now falls through to the level-up
    // test, which needs the card to be unlocked already.
    if (settings_.unlock && cards->CanUnlock(code)) return true;
    if (!settings_.levelUp || !cards->IsUnlocked(code)) return false;
    const int32_t need = lookup->CardLevelUpCount(code, cards->GetLevel(code));
    // A need of 0 or less means there is no level to buy. Without the first test, a card with need
    // 0 and no copies would pass as 0 >= 0. With a need of 5, 5 copies light the badge and 4 do
    // not.
    return need > 0 && cards->GetCount(code) >= need;
}

bool RedDotCdCardGrowth::Evaluate() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    if (lookup == nullptr || RecordOf<player::UserCardData>(&profile::IUserDataSource::UserCardData) == nullptr)
        return false;
    // The listed cards are judged before the deck is fetched, so this scope works without a deck.
    // An empty list gives false, unlike the buddy condition, where it means every buddy.
    if (IsCardsScope()) {
        return std::any_of(settings_.cardCodes.begin(), settings_.cardCodes.end(),
                           [&](const std::string& code) { return CanGrow(code); });
    }
    const auto deck = lookup->Deck();
    if (deck == nullptr) return false;
    // The special flag counts in pool scope only; a route condition with the flag set still goes
    // through the allowed cards.
    const bool special = IsPoolScope() && settings_.special;
    const auto& watched = special ? deck->SpecialCards() : deck->AllowedCards();
    return std::any_of(watched.begin(), watched.end(), [&](const auto& card) {
        if (card == nullptr) return false;
        if (IsRouteScope()) {
            const domain::DeckRoute* route = deck->GetRouteOf(card.get());
            // A card without a route is treated as None, so it matches a condition whose route is
            // None and is skipped for the others.
            const tables::CardRoute of = route != nullptr ? route->Route() : tables::CardRoute::None;
            if (of != settings_.route) return false;
        }
        return CanGrow(std::string(card->CodeName()));
    });
}

void RedDotCdCardGrowth::Subscribe(std::function<void()> notify) {
    if (auto* cards = RecordOf<player::UserCardData>(&profile::IUserDataSource::UserCardData))
        Hold(cards->OnCardChanged.Subscribe([notify](const player::UserCard&) { notify(); }));
    if (player::UserCurrencyData* currency = Currencies()) Hold(OnAnyCurrencyChange(*currency, notify));
}

bool RedDotCdBuddyGrowth::Evaluate() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto* buddies = RecordOf<player::UserBuddyData>(&profile::IUserDataSource::UserBuddyData);
    player::UserCurrencyData* currency = Currencies();
    if (lookup == nullptr || buddies == nullptr || currency == nullptr) return false;
    // One test serves both the listed codes and the whole table, so the two ways of choosing
    // buddies cannot drift apart.
    const auto canGrow = [&](std::string_view code) {
        if (settings_.unlock && buddies->CanUnlock(code)) return true;
        if (!buddies->IsUnlocked(code)) return false;
        // Each kind of growth counts only when its own setting is on: with ascend alone set, a
        // buddy that can only level up stays dark.
        return (settings_.levelUp && player::BuddyGrowthJudge::CanLevelUpNow(code, lookup, buddies, currency)) ||
               (settings_.ascend && player::BuddyGrowthJudge::CanAscendNow(code, lookup, buddies, currency));
    };
    if (!settings_.buddyCodes.empty())
        return std::any_of(settings_.buddyCodes.begin(), settings_.buddyCodes.end(),
                           [&](const std::string& code) { return canGrow(code); });
    // The table set is needed only when no codes are listed, so it is tested here and not at the
    // top.
    if (lookup->Tables() == nullptr) return false;
    const auto& rows = lookup->Tables()->Buddy.All();
    return std::any_of(rows.begin(), rows.end(), [&](const tables::BuddyRow& row) {
        // A row without a code name cannot be looked up in the buddy record, so it is skipped.
        return !row.CodeName.empty() && canGrow(row.CodeName);
    });
}

void RedDotCdBuddyGrowth::Subscribe(std::function<void()> notify) {
    if (auto* buddies = RecordOf<player::UserBuddyData>(&profile::IUserDataSource::UserBuddyData))
        Hold(buddies->OnChanged.Subscribe(notify));
    if (player::UserCurrencyData* currency = Currencies()) Hold(OnAnyCurrencyChange(*currency, notify));
}

bool RedDotCdFundClaim::Evaluate() {
    const catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    if (lookup == nullptr || source == nullptr) return false;
    const profile::IReadOnlyUserFundData* funds = source->UserFundData();
    const profile::IReadOnlyUserPurchaseData* purchases = source->UserPurchaseData();
    if (funds == nullptr) return false;
    const player::UserProgressReader progress(source);
    // When allFunds_ is set, fundId_ is ignored. A fund with no reward rows gives false.
    const auto rows = allFunds_ ? lookup->AllFundRewards() : lookup->FundRewardsByFundId(fundId_);
    return std::any_of(rows.begin(), rows.end(), [&](const tables::FundRewardRow* row) {
        // One claimable track on one row is enough. The free track is tried first, and the rare
        // one only when the free one has nothing to claim.
        return player::FundClaimRule::IsClaimable(row, player::FundClaimRule::Free, &progress, funds, purchases) ||
               player::FundClaimRule::IsClaimable(row, player::FundClaimRule::Rare, &progress, funds, purchases);
    });
}

void RedDotCdFundClaim::Subscribe(std::function<void()> notify) {
    if (auto* funds = RecordOf<profile::UserFundData>(&profile::IUserDataSource::UserFundData))
        Hold(funds->OnChanged.Subscribe(notify));
    if (auto* purchases = RecordOf<profile::UserPurchaseData>(&profile::IUserDataSource::UserPurchaseData))
        Hold(purchases->OnChanged.Subscribe(notify));
}

bool RedDotCdGuideQuestClaim::Evaluate() {
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    if (source == nullptr || catalog::SpecCatalog::Current() == nullptr || source->UserGuideQuestData() == nullptr)
        return false;
    // The reader and the tables view are locals built for this one evaluation and passed by
    // pointer, so they live just as long as the call needs them.
    const player::UserProgressReader progress(source);
    const catalog::SpecGuideQuestTables guideTables;
    return profile::GuideQuestCalc::HasClaimable(&progress, &guideTables);
}

// Progress made in cards, equipment or training can matter to a quest as much as the quest record
// itself, so all four are watched. Each is looked up separately, and a missing one does not stop
// the others.
void RedDotCdGuideQuestClaim::Subscribe(std::function<void()> notify) {
    if (auto* quest = RecordOf<player::UserGuideQuestData>(&profile::IUserDataSource::UserGuideQuestData))
        Hold(quest->OnChanged.Subscribe(notify));
    if (auto* cards = RecordOf<player::UserCardData>(&profile::IUserDataSource::UserCardData))
        Hold(cards->OnCardChanged.Subscribe([notify](const player::UserCard&) { notify(); }));
    if (auto* equips = RecordOf<domain::UserEquipData>(&profile::IUserDataSource::UserEquipData))
        Hold(equips->OnCollectionChanged.Subscribe(notify));
    if (auto* training = RecordOf<player::UserTrainingData>(&profile::IUserDataSource::UserTrainingData))
        Hold(training->OnChanged.Subscribe(notify));
}

bool RedDotCdEquipGrowth::Evaluate() {
    auto* equips = RecordOf<domain::UserEquipData>(&profile::IUserDataSource::UserEquipData);
    player::UserCurrencyData* currency = Currencies();
    if (equips == nullptr || currency == nullptr) return false;
    const catalog::SpecEquipSource spec = catalog::SpecEquipSource::FollowingCatalog();
    // An empty cost counts as not affordable rather than as free, so a step without a listed price
    // never lights the badge.
    const auto affordable = [&](const std::vector<text::CurrencyValue>& cost) {
        return !cost.empty() && currency->CheckNeedCurrency(&cost);
    };
    const auto& codes = settings_.equipCodes;
    for (const domain::UserEquip* item : equips->Datas()) {
        if (item == nullptr || !item->IsEquipped()) continue;
        // An empty code list switches this filter off, so every equipped item is then considered.
        if (!codes.empty() && std::find(codes.begin(), codes.end(), item->CodeName()) == codes.end()) continue;
        const auto step = domain::EquipLevelCalc::NextStepOf(&spec, item->Level(), item->PromotionTier());
        // An item has one next step, and its promote flag decides which setting applies. An item
        // whose next step is a promotion stays dark with promote off, even if levelUp is on and
        // the cost is held. The first item that passes ends the search.
        if (step && (step->promote ? settings_.promote : settings_.levelUp) && affordable(step->cost)) return true;
    }
    return false;
}

void RedDotCdEquipGrowth::Subscribe(std::function<void()> notify) {
    if (auto* equips = RecordOf<domain::UserEquipData>(&profile::IUserDataSource::UserEquipData))
        Hold(equips->OnCollectionChanged.Subscribe(notify));
    if (player::UserCurrencyData* currency = Currencies()) Hold(OnAnyCurrencyChange(*currency, notify));
}

bool RedDotCdAccountLink::Evaluate() { return session::AccountLink::IsSupported && !session::AccountLink::IsLinked(); }

void RedDotCdAccountLink::Subscribe(std::function<void()> notify) {
    // The event is reached without a record lookup, so this subscription does not depend on the
    // player's data being loaded.
    Hold(session::AccountLink::LinkedChanged().Subscribe(std::move(notify)));
}

bool RedDotCdShopProdClaim::Evaluate() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto* purchases = RecordOf<profile::UserPurchaseData>(&profile::IUserDataSource::UserPurchaseData);
    if (lookup == nullptr || purchases == nullptr) return false;
    const auto items = lookup->ShopProdItems(kind_);
    if (items == nullptr) return false;
    // Ids are searched within the one product kind only, so an equal id under another kind is not
    // considered.
    const auto it = std::find_if(items->begin(), items->end(),
                                 [&](const auto& item) { return item != nullptr && item->Id() == id_; });
    if (it == items->end()) return false;
    const profile::ShopProdItem& item = **it;
    // The price type is compared as exact, case-sensitive text. A product with no price at all is
    // not taken as free.
    const bool freeOrAd = item.Price().has_value() && (item.Price()->Type == "Free" || item.Price()->Type == "Ad");
    // A limit of at least 1 is required: a free product with a limit of 0 would have no last
    // purchase to put the badge out. With a limit of 1, the badge goes dark once that one is used
    // up.
    return freeOrAd && item.MaxCount() >= 1 && !item.IsMaxPurchased(purchases);
}

void RedDotCdShopProdClaim::Subscribe(std::function<void()> notify) {
    if (auto* purchases = RecordOf<profile::UserPurchaseData>(&profile::IUserDataSource::UserPurchaseData))
        Hold(purchases->OnChanged.Subscribe(std::move(notify)));
}

bool RedDotCdGachaDraw::Evaluate() {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto* draws = RecordOf<profile::UserGachaData>(&profile::IUserDataSource::UserGachaData);
    if (lookup == nullptr || draws == nullptr || gachaCode_.empty()) return false;
    const auto gacha = lookup->GachaObject(gachaCode_);
    if (gacha == nullptr) return false;
    const profile::UserGacha& counters = draws->GetOrAddUserGacha(gachaCode_);
    // Stored counts can still be those of an earlier day, so they are judged against the clock
    // here instead of being reset. With a free limit of 3 and 3 draws used yesterday, the used
    // count reads as 0 and 3 remain; if the 3 were used today, none remain.
    const bool expired = counters.IsDailyExpired(core::GameClock::Now());
    const int32_t adUsed = expired ? 0 : counters.DailyAdUsed();
    const int32_t freeUsed = expired ? 0 : counters.DailyFreeUsed();
    // Ad draws are tried first unless only free ones are asked for. Kind Ad stops after that,
    // while Any goes on to the free draws: with 2 of 2 ad draws used and 0 of 1 free draws used,
    // Ad gives false and Any gives true.
    if (kind_ != GachaDrawKind::Free) {
        if (Remaining(gacha->AdDailyLimit(), adUsed) > 0) return true;
        if (kind_ == GachaDrawKind::Ad) return false;
    }
    return Remaining(gacha->FreeDailyLimit(), freeUsed) > 0;
}

void RedDotCdGachaDraw::Subscribe(std::function<void()> notify) {
    if (auto* draws = RecordOf<profile::UserGachaData>(&profile::IUserDataSource::UserGachaData))
        Hold(draws->OnChanged.Subscribe(std::move(notify)));
}

}  // namespace cb::ui
