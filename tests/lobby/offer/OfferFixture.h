#pragma once
// The offer popups' world: the shipped language table in English, the built icon atlases, the
// offers' tables (tests/fixtures/LobbyOffers.h), a game clock the test sets, the popup
// service over the shipped documents (an address in `hidden` is one the catalogs do not know),
// and the recording offer and shop services in the locator.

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
#include "tests/fixtures/LobbyOffers.h"
#include "tests/fixtures/UserFixture.h"
#include "ui/blocker/PresentationTouchBlocker.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/reward/RewardPrefabComponents.h"

namespace cb::lobby::test {

using platform::async::Task;

// The content folder the build ships (its icon atlases), defined by the test program.
std::string OfferTestPackage();

class OfferTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        LoadShipped(Language::English);
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(ui::RegisterRewardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterOfferPrefabComponents(), std::vector<std::string>{});
        core::GameClock::Bind([this] { return now; }, {});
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
        core::GameClock::ResetStatics();
        LocalizationTest::TearDown();
    }

    player::AlramOffer Offer(int32_t id, double minutesAgo = 0) { return offers.Offer(id, minutesAgo); }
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
    OfferTables offers{[this] { return now; }};
    platform::engine::World world;
    managers::PackagedContent content{testsupport::SourcePath("content")};
    std::set<std::string> hidden;
    ui::PrefabDocumentAssets documents{world, [this](const std::string& address) -> std::optional<std::string> {
                                           if (hidden.count(address)) return std::nullopt;
                                           return content.ReadDocument(address);
                                       }};
    ui::UIManager popups{world, documents, [this](std::string address) -> Task<bool> { co_return !hidden.count(address) && content.Resolve(address).has_value(); }};
    // The icon atlases the build ships (the screenshot draws them as shipped).
    ui::test::ShippedAtlas atlas{OfferTestPackage()};
    platform::di::Container scope;
    RecordingAlramService alram;
    RecordingShopService shop;
};

}  // namespace cb::lobby::test
