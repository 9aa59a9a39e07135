/*
 * Runs paid, free and ad draws on a gacha table, redeems pickup-select tickets for a chosen card
 * and clears the progress of rotation tables that are no longer active. A draw first settles the
 * daily limit or the price, then lets the flow service draw and the ledger grant the items; daily
 * uses and earned tickets are booked after that grant. Since drawing already changes the player's
 * entry, a restorer puts it back on exits before the booking. Draws and redemptions hold guards
 * across their awaits, and the record can be reloaded during those, so entries are checked or
 * fetched again afterwards.
 */
#include "services/economy/GachaService.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/clock/GameClock.h"
#include "core/jobs/EventBus.h"
#include "domain/relic/reward/CardRewardPicker.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserDungeonProgressData.h"
#include "profile/currency/Currency.h"
#include "profile/gacha/Gacha.h"
#include "profile/gacha/GachaDailyRules.h"
#include "profile/gacha/UserGachaData.h"
#include "profile/records/RecordClock.h"
#include "services/economy/ClaimScope.h"
#include "services/economy/IGachaFlowService.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "tables/schema/SheetEnums.h"

namespace cb::services {

namespace {

std::string GachaNotFound(const std::string& code) { return "Gacha not found: " + code; }

std::shared_ptr<const profile::Gacha> FindGacha(const std::string& code) {
    auto* lookup = catalog::SpecCatalog::Current();
    return lookup ? lookup->GachaObject(code) : nullptr;
}

std::shared_ptr<const profile::Currency> PriceCurrency(std::string_view code) {
    auto* lookup = catalog::SpecCatalog::Current();
    return lookup ? lookup->CurrencyObject(code) : nullptr;
}

// Puts the player's entry of a table back as it was unless the draw was kept. The tickets stay
// as they are: a draw adds them only once kept, and a redemption may spend some while the draw
// awaits its grant. An entry the record dropped meanwhile (the record was loaded anew) is left
// alone: the loaded state holds.
class EntryRestore {
public:
    // Copies the entry before the draw changes it and notes the record's generation, the sign by
    // which a reload is noticed later.
    EntryRestore(const profile::UserGachaData& draws, profile::UserGacha& entry)
        : draws_(draws), entry_(entry), before_(entry), generation_(draws.Generation()) {}
    // Runs on each way out of DrawGacha once built, exceptions included. Live() is tested before
    // entry_ is touched, because after a reload the reference may no longer point to a valid
    // entry.
    ~EntryRestore() {
        if (kept_ || !Live()) return;
        // With 2 tickets at the start, 1 redeemed during the grant and the grant then refused, the
        // counters return to the copy but the tickets stay at 1; the plain copy would bring back
        // the spent one.
        const int32_t tickets = entry_.PickupSelectTickets();
        entry_ = before_;
        entry_._pickupSelectTickets = tickets;
    }
    EntryRestore(const EntryRestore&) = delete;
    EntryRestore& operator=(const EntryRestore&) = delete;
    void Keep() { kept_ = true; }
    // The entry is still the record's.
    bool Live() const { return draws_.Generation() == generation_; }

private:
    const profile::UserGachaData& draws_;
    profile::UserGacha& entry_;
    profile::UserGacha before_;
    uint64_t generation_;
    bool kept_ = false;
};

}  // namespace

GachaService::GachaService(IServiceHost& host, IGachaFlowService& flow, profile::UserGachaData& draws,
                           player::UserCurrencyData& currency, IInventoryGateway& inventory,
                           player::UserDungeonProgressData& progress, const profile::IGachaSpecSource& spec,
                           Options options)
    : host_(host),
      flow_(flow),
      draws_(draws),
      currency_(currency),
      inventory_(inventory),
      progress_(progress),
      spec_(spec),
      options_(std::move(options)) {}

Task<DrawGachaResponse> GachaService::DrawGacha(DrawGachaRequest request) {
    using Response = DrawGachaResponse;
    co_await host_.YieldAsync();
    const auto gacha = FindGacha(request.GachaCode);
    if (!gacha) co_return Failed<Response>(ServiceError::NOT_FOUND, GachaNotFound(request.GachaCode));
    // The table object's own code, not the request's text, serves as guard key, entry key and
    // ledger reason from here on.
    const std::string code = gacha->CodeName().str();
    if (request.Count < 1 || request.Count > options_.MaxDrawCount) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "잘못된 뽑기 횟수: " + std::to_string(request.Count));
    }
    // Held until the coroutine ends. Two overlapping draws of one table would copy and restore the
    // same entry over each other; draws of other tables are not held up.
    ClaimScope scope(guard_, "draw:" + code);
    if (!scope.Entered()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "뽑기 처리 중");

    profile::UserGacha* entry = &draws_.GetOrAddUserGacha(code);
    // Declared after the scope and so destroyed before it: the entry is back in place before
    // another draw of this table can enter.
    EntryRestore restore(draws_, *entry);
    const bool daily = request.DrawType != DrawType::Currency;
    const bool isAd = request.DrawType == DrawType::Ad;
    std::shared_ptr<const profile::Currency> costCurrency;
    int32_t costAmount = 0;
    if (daily) {
        // A reset stamped less than a day ahead means the clock stepped back since: still today,
        // or the day's uses would be handed out a second time.
        if (!profile::RecordClock::IsCurrentDay(profile::RecordClock::ReadDate(entry->DailyResetDate()))) {
            profile::GachaDailyRules::EnsureToday(entry, core::GameClock::Now());
        }
        const int32_t left = profile::GachaDailyRules::RemainingDaily(gacha.get(), entry, isAd);
        if (left == 0) {
            co_return Failed<Response>(ServiceError::LIMIT_EXCEEDED,
                                       isAd ? "오늘 광고 뽑기 횟수 소진" : "오늘 무료 뽑기 횟수 소진");
        }
        // A request beyond the rest is refused whole, not cut down: with 3 left, a count of 5
        // draws nothing.
        if (request.Count > left) {
            co_return Failed<Response>(ServiceError::LIMIT_EXCEEDED, "남은 뽑기 횟수 부족: " + std::to_string(left));
        }
    } else {
        // The callback tells ResolvePrice how much of a currency the player holds; a currency
        // missing from the loaded tables counts as 0.
        const auto price = gacha->ResolvePrice(&spec_, request.Count, [this](std::string_view currencyCode) -> int64_t {
            const auto currency = PriceCurrency(currencyCode);
            return currency ? currency_.GetCurrencyCount(currency.get()) : 0;
        });
        if (price) costCurrency = PriceCurrency(price->CodeName);
        // Covers both no price resolved and a price whose currency is not in the loaded tables.
        if (!costCurrency) co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, "재화 부족");
        costAmount = price->Value;
        // Deferred, so the spend goes out with the grant below rather than as a change of its own.
        const bool spent = co_await inventory_.UseDeferredAsync(costCurrency.get(), costAmount, code, "");
        if (!spent) co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, "재화 부족");
    }

    // A throwing draw would leave the deferred spend riding on the next change: give it back.
    GachaDrawResult drawn;
    // co_await is not allowed inside a catch handler, so the exception is stored, the refund
    // awaited after the block and the exception thrown on.
    std::exception_ptr failure;
    try {
        drawn = flow_.DrawGachas(*gacha, request.Count);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (costCurrency) co_await inventory_.AddDeferredAsync(costCurrency.get(), costAmount, code, "");
        std::rethrow_exception(failure);
    }

    std::vector<std::string> details = drawn.DrawDetails;
    if (isAd) {
        // An ad draw keeps its source in the text: "pity" becomes "pity_ad".
        for (auto& detail : details) detail += "_ad";
    }
    const bool granted = co_await inventory_.ApplyObtainablesAsync(drawn.Items, code, "", std::move(details));
    // Leaving without Keep makes the restorer undo what the refused draw did to the counters.
    if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "뽑기 결과 지급 실패");

    // The granted draw counts on the record's entry, the loaded one if the record was loaded anew.
    if (!restore.Live()) entry = &draws_.GetOrAddUserGacha(code);
    if (drawn.PickupSelectTicketsEarned > 0) entry->Internal_AddPickupSelectTickets(drawn.PickupSelectTicketsEarned);
    if (daily) {
        // Counts the draws requested, not the items received: a count of 5 uses up 5 even if one
        // draw yielded nothing.
        for (int32_t i = 0; i < request.Count; ++i) profile::GachaDailyRules::ConsumeDaily(entry, isAd);
    }
    entry->GachaMark();
    // From here on the entry's changes stand, even if a subscriber, the attribution callback or
    // the save throws.
    restore.Keep();
    draws_.Internal_MarkDirty();

    core::EventBus::Notify("Gacha.Pull", request.Count);
    core::EventBus::Notify("Gacha.Pull." + std::string(tables::ToName(gacha->GachaType())), request.Count);
    if (options_.Attribution) options_.Attribution(code);
    co_await host_.SaveDirtyAsync();

    Response response;
    response.Succeed();
    response.Results = std::move(drawn.Items);
    if (costCurrency) response.CostCurrencyCode = costCurrency->CodeName().str();
    // Stays 0 for free and ad draws, which set no cost currency either.
    response.CostAmount = costAmount;
    response.PickupSelectTicketsEarned = drawn.PickupSelectTicketsEarned;
    co_return response;
}

// Hands the update to the progress record; no save is awaited here.
void GachaService::UpdatePity(const domain::PityUpdate& update) { progress_.Internal_UpdatePityState(update); }

// With a rotation of A, B and C and B active, A and C are reset while B and tables outside the
// rotation keep their state. The parameters are taken by value, so the coroutine owns them across
// its await.
Task<void> GachaService::ResetInactivePickupPity(std::string activeCode, std::set<std::string> rotationCodes) {
    if (rotationCodes.empty()) co_return;
    bool changed = false;
    for (profile::UserGacha* entry : draws_.Datas()) {
        if (entry->CodeName() == activeCode || !rotationCodes.contains(entry->CodeName())) continue;
        for (const auto& counter : entry->PityCounters()) {
            // Counters already at zero are passed over, so they do not cause a save.
            if (counter.Count == 0) continue;
            // The id comes from the list being walked, so this finds an existing counter rather
            // than adding one during the loop.
            entry->GetOrAddPityCounter(counter.PityId).Reset();
            changed = true;
        }
        if (entry->PickupSelectCount() != 0 || entry->PickupSelectTickets() != 0) {
            entry->Internal_ResetPickupSelect();
            changed = true;
        }
    }
    if (!changed) co_return;
    draws_.Internal_MarkDirty();
    co_await host_.SaveDirtyAsync();
}

// Checks the request, the table, the tickets and the card before the ledger is asked, and takes
// the tickets after the grant, so a refused grant costs none.
Task<RedeemPickupSelectResponse> GachaService::RedeemPickupSelect(RedeemPickupSelectRequest request) {
    using Response = RedeemPickupSelectResponse;
    co_await host_.YieldAsync();
    if (request.GachaCode.empty() || request.ChosenCardCode.empty()) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "선택권 상환 요청 누락");
    }
    if (request.Count < 1) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "잘못된 상환 수량: " + std::to_string(request.Count));
    }
    const auto gacha = FindGacha(request.GachaCode);
    if (!gacha) co_return Failed<Response>(ServiceError::NOT_FOUND, GachaNotFound(request.GachaCode));
    const std::string code = gacha->CodeName().str();
    // A threshold below 1 marks a table without pickup-select tickets.
    if (gacha->PickupSelectAt() < 1) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "선택권 천장 비대상 가챠: " + code);
    }
    profile::UserGacha& entry = draws_.GetOrAddUserGacha(code);
    if (entry.PickupSelectTickets() < request.Count) {
        co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, "선택권 부족");
    }
    bool pickup = false;
    for (const auto& card : gacha->GetPickupCards(&spec_)) pickup = pickup || card == request.ChosenCardCode;
    if (!pickup) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "픽업 카드 아님: " + request.ChosenCardCode);
    // One item carries the whole count: redeeming 3 tickets grants the chosen card with a count of
    // 3.
    const text::ObtainableItem item = text::ObtainableItem::FromCard(request.ChosenCardCode, request.Count);

    // The key differs from the draw's, so a redemption may run while a draw of the same table
    // awaits its grant; EntryRestore leaves tickets alone for that reason. Nothing is awaited
    // since the ticket check, so a second redemption cannot have spent them in between.
    ClaimScope scope(guard_, "pickup:" + code);
    if (!scope.Entered()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "선택권 상환 처리 중");
    // The ledger gets a copy, as item is still needed for the answer.
    std::vector<text::ObtainableItem> items(1, item);
    const bool granted = co_await inventory_.ApplyObtainablesAsync(std::move(items), code, "fixed", {});
    if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "선택권 카드 지급 실패");
    // Looked up again: the record may have been loaded anew while the grant ran.
    draws_.GetOrAddUserGacha(code).Internal_ConsumePickupSelectTickets(request.Count);
    draws_.Internal_MarkDirty();
    core::EventBus::Notify("Gacha.PickupSelectRedeem", request.Count);
    co_await host_.SaveDirtyAsync();

    Response response;
    response.Succeed();
    response.Granted = item;
    co_return response;
}

}  // namespace cb::services
