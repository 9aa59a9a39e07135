#pragma once
// The offer popups' world: the shipped language table in English, the built icon atlases, small tables (three
// currencies and three offers) bound to the catalog, a game clock the test sets, the popup
// service over the shipped documents (an address in `hidden` is one the catalogs do not know),
// and recording offer and shop services in the locator.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/clock/GameClock.h"
#include "lobby/offer/AlramPresenter.h"
#include "lobby/offer/OfferPrefabComponents.h"
#include "lobby/offer/UIProdAlram.h"
#include "managers/assets/PackagedContent.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "player/offer/AlramQueueRule.h"
#include "services/contracts/EconomyServices.h"
#include "services/contracts/IAlramService.h"
#include "services/locator/GameServices.h"
#include "support/SourceTree.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/ItemSlotDoubles.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/UserFixture.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::lobby::test {

using platform::async::Task;

// Answers the offers it is given and records what the presenter and the popup do with them.
class RecordingAlramService final : public services::IAlramService {
public:
    std::vector<player::AlramOffer> due;
    std::vector<std::string> calls;
    // Holds Evaluate until set, when given.
    std::optional<platform::async::CompletionSource<void>> evaluateGate;

    void Record(std::string, std::string, int32_t) override {}
    Task<std::vector<player::AlramOffer>> Evaluate() override {
        calls.push_back("evaluate");
        if (evaluateGate) {
            platform::async::CompletionSource<void> gate = *evaluateGate;
            co_await gate.Task();
        }
        co_return due;
    }
    Task<void> MarkPopped(player::AlramOffer offer) override {
        calls.push_back("popped " + offer.Item->Key());
        co_return;
    }
    Task<void> MarkPurchased(player::AlramOffer offer) override {
        calls.push_back("purchased " + offer.Item->Key());
        co_return;
    }
    std::vector<player::AlramOffer> ActiveOffers() override { return due; }
};

// Answers every purchase with `answer`, after `gate` when one is given.
class RecordingShopService final : public services::IShopService {
public:
    std::vector<services::PurchaseRequest> requests;
    services::PurchaseResponse answer;
    std::optional<platform::async::CompletionSource<void>> gate;

    Task<services::PurchaseResponse> Purchase(services::PurchaseRequest request) override {
        requests.push_back(request);
        if (gate) {
            platform::async::CompletionSource<void> wait = *gate;
            co_await wait.Task();
        }
        co_return answer;
    }
    Task<services::GetPurchaseInfoResponse> GetPurchaseInfo(services::GetPurchaseInfoRequest) override { co_return {}; }
    Task<services::ResetProductsResponse> ResetProducts(services::ResetProductsRequest) override { co_return {}; }
};

class OfferTest : public text::testing::LocalizationTest {
protected:
    // The shipped offer (content/tables/ShopProd_Alram.json) and two of other looks.
    static tables::ShopProd_AlramRow Comeback() {
        tables::ShopProd_AlramRow row;
        row.Id = 1;
        row.DisplayName = "Comeback Pack";
        row.Rewards = {"Currency,Stamina,30", "Currency,Coin,1000"};
        row.Eff = 3;
        row.Price = "Currency,SS_ComebackPack,Dia,60";
        row.MaxMinute = 60;
        row.Priority = 1;
        row.PopupType = tables::AlramPopupType::Growth;
        row.Desc = "A little help after a tough fight.";
        return row;
    }
    static tables::ShopProd_AlramRow Plain(int32_t id, tables::AlramPopupType type, std::string price) {
        tables::ShopProd_AlramRow row;
        row.Id = id;
        row.DisplayName = "Offer " + std::to_string(id);
        row.Price = std::move(price);
        row.MaxMinute = 3 * 24 * 60;
        row.PopupType = type;
        return row;
    }

    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ui::RegisterRewardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterOfferPrefabComponents(), std::vector<std::string>{});
        core::GameClock::Bind([this] { return now; }, {});
        tables::SpecRowSet rows;
        using tables::CurrencyUseType;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Coin", CurrencyUseType::None), profile::testing::CurrencyRow(2, "Dia", CurrencyUseType::None),
                           profile::testing::CurrencyRow(3, "Stamina", CurrencyUseType::None)};
        rows.ShopProd_Alram = {Comeback(), Plain(2, tables::AlramPopupType::Card, "Currency,SS_Two,Coin,10"),
                               Plain(3, tables::AlramPopupType::Equipment, "Pay,SS_Three")};
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        catalog::SpecCatalog::Bind(&tableSource);
        services::GameServices::AlramPoint::Bind(&alram);
        services::GameServices::ShopPoint::Bind(&shop);
        ui::UIServiceAccess::Bind(&popups);
        // The lobby scope's injection of the offer popups.
        scope.RegisterInjection<UIProdAlram>([this](UIProdAlram& popup, platform::di::Container&) { popup.Construct(&documents, &atlas); });
        popups.Construct(&scope);
    }
    void TearDown() override {
        popups.Clear();
        world.EndFrame();
        loop.Scheduler().Shutdown();
        AlramPresenter::ResetStatics();
        ui::PresentationTouchBlocker::ResetStatics();
        services::GameServices::Clear();
        ui::UIServiceAccess::Reset();
        catalog::SpecCatalog::Bind(nullptr);
        core::GameClock::ResetStatics();
        LocalizationTest::TearDown();
    }

    // The shipped product of that id with an instance created minutesAgo before now.
    player::AlramOffer Offer(int32_t id, double minutesAgo = 0) {
        auto instance = std::make_unique<player::AlramInstance>();
        instance->Id = id;
        const auto created = now - std::chrono::duration_cast<std::chrono::seconds>(std::chrono::duration<double, std::ratio<60>>(minutesAgo));
        instance->CreatedAt = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(created.time_since_epoch()).count());
        instances.push_back(std::move(instance));
        return player::AlramOffer{lookup.ShopProdObject(profile::ShopProdKind::Alram, id), instances.back().get()};
    }
    // The open popup of that key (the service shares the open instance), none when closed.
    template <class T = UIProdAlram>
    T* Shown(const std::string& key) {
        if (!popups.IsOpen(key)) return nullptr;
        return popups.ShowPopupAsync<T>(key, ui::CanvasOrderType::Top).Result();
    }
    // Frames pass; destroyed objects go at each frame's end.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.StepFrame();
            world.EndFrame();
        }
    }

    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    log::LogCapture logs;
    std::chrono::system_clock::time_point now = profile::testing::At(2026, 3, 4, 12);
    catalog::SpecLookup lookup;
    profile::testing::TableSource tableSource{&lookup};
    std::deque<std::unique_ptr<player::AlramInstance>> instances;
    platform::engine::World world;
    managers::PackagedContent content{testsupport::SourcePath("content")};
    std::set<std::string> hidden;
    ui::PrefabDocumentAssets documents{world, [this](const std::string& address) -> std::optional<std::string> {
                                           if (hidden.count(address)) return std::nullopt;
                                           return content.ReadDocument(address);
                                       }};
    ui::UIManager popups{world, documents, [this](std::string address) -> Task<bool> { co_return !hidden.count(address) && content.Resolve(address).has_value(); }};
    // The icon atlases the build ships (the screenshot draws them as shipped).
    ui::test::ShippedAtlas atlas{CB_OFFER_TEST_PACKAGE};
    platform::di::Container scope;
    RecordingAlramService alram;
    RecordingShopService shop;
};

}  // namespace cb::lobby::test
