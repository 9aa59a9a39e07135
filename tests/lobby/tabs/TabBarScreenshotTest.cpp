/*
 * Taps a locked lobby tab and compares the whole screen, with the bar and the toast that explains
 * the lock, to a stored picture. The fixture binds the shared services to its own members: tweens,
 * UI service, player records and campaign tables. The test then builds the bar, starts it, calls
 * the click handler directly and steps the tweens before rendering. TearDown unbinds the services
 * again while the members still exist.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "managers/assets/PackagedContent.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "support/SourceTree.h"
#include "tables/schema/SpecRowSet.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/Golden.h"
#include "tests/fixtures/LobbyTabBar.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIToast.h"

namespace cb::lobby::test {
namespace {

constexpr int W = 1080, H = 2160;

// Offers the lookup alone, without a data manager, and reports itself as loaded from the start. It
// does not own the lookup, which has to outlive it.
class TableSource final : public catalog::ISpecCatalogSource {
public:
    explicit TableSource(catalog::SpecLookup* lookup) : lookup_(lookup) {}
    tables::SpecDataManager* Spec() override { return nullptr; }
    catalog::SpecLookup* Lookup() override { return lookup_; }
    bool IsLoaded() const override { return true; }

private:
    catalog::SpecLookup* lookup_;
};

// Fills in just the id, code name and order; the other fields of the row keep their defaults.
tables::CampaignRow Campaign(int32_t id, std::string code, int32_t order) {
    tables::CampaignRow row;
    row.Id = id;
    row.CampaignCodeName = std::move(code);
    row.Order = order;
    return row;
}

// The lobby's bar at the bottom of the screen and the shipped toast, in English.
class TabBarScreenshotTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        // A failure here ends SetUp at once and the test body is skipped, since no prefab could be
        // trusted to load. TearDown still runs.
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        platform::anim::Tweens::Bind(&tweens);
        ui::UIServiceAccess::Bind(&service);
        // The registry owns the record; the pointer is kept so that a test can unlock tabs through
        // it.
        tutorial = &records.Add(std::make_unique<player::UserTutorialData>());
        profile::UserDataCatalog::Bind(&records);
        tables::SpecRowSet rows;
        rows.Of<tables::CampaignRow>() = {Campaign(1, "Campaign_01", 1), Campaign(2, "Campaign_02", 2), Campaign(3, "Campaign_03", 3)};
        // The lookup is filled before its source is bound, so whoever asks the catalog finds the
        // campaigns in place.
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
        catalog::SpecCatalog::Bind(&source);
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
    }
    void TearDown() override {
        catalog::SpecCatalog::Bind(nullptr);
        profile::UserDataCatalog::Bind(nullptr);
        ui::UIServiceAccess::Reset();
        platform::anim::Tweens::Reset();
        // Prefab errors are gathered during the test and checked at the end, so a faulty toast
        // document fails the test even if the picture matches.
        EXPECT_EQ(assets.Errors(), std::vector<std::string>{});
        LocalizationTest::TearDown();
    }
    platform::engine::GameObject& MakeScreen() {
        platform::engine::GameObject& screen = world.CreateGameObject("Screen");
        platform::ui::RectTransform::Of(screen);
        platform::ui::Canvas& canvas = screen.AddComponent<platform::ui::Canvas>();
        platform::ui::CanvasScaler& scaler = screen.AddComponent<platform::ui::CanvasScaler>();
        scaler.SetMode(platform::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({W, H});
        // The screen has the same size as the scaler's reference resolution, so one layout unit is
        // one pixel of the picture.
        canvas.SetScreenSize({W, H});
        return screen;
    }
    // Steps the tweens at 60 updates a second without waiting: 0.5 seconds make 30 steps. A
    // fraction of a step is dropped.
    void Settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) tweens.Update(1.0f / 60, 1.0f / 60);
    }

    platform::engine::World world;
    platform::anim::TweenManager tweens;
    managers::PackagedContent content{testsupport::SourcePath("content")};
    // Reads prefabs from the content folder through the member above, so the content must be
    // declared, and thus built, first.
    ui::PrefabDocumentAssets assets{world, [this](const std::string& a) { return content.ReadDocument(a); }};
    ui::UIManager service{world, assets, [this](std::string address) -> platform::async::Task<bool> {
                              co_return content.Resolve(address).has_value();
                          }};
    // No page is served from here, so the picture holds the bar and the toast without any lobby
    // page behind them.
    ui::test::FakeAssets pages{world};
    profile::UserDataRegistry records;
    player::UserTutorialData* tutorial = nullptr;
    catalog::SpecLookup lookup;
    TableSource source{&lookup};
};

TEST_F(TabBarScreenshotTest, ALockedTabsHintNamesTheChapterThatOpensIt) {
    // Opens Shop, so the picture shows an unlocked tab beside the locked Equip, Training and
    // Dungeon.
    tutorial->Internal_UnlockObject("ShopTab");
    TabBarParts parts = MakeTabBar(world, &MakeScreen(), tweens);
    parts.bar->SetAssets(&pages);
    // Links the tag of the Dungeon tab to the third campaign, from which the hint can name a
    // chapter.
    parts.bar->SetHintTutorials({{{"DungeonTab"}, {"Campaign_03"}}});
    platform::async::Task<void> init = parts.bar->InitAsync();
    ASSERT_TRUE(init.IsCompleted());

    const ui::UIEventHandler::Chain* chain = parts.buttons[RobbyTabType::Dungeon]->GetEvent(ui::UIEvent::Click);
    ASSERT_NE(chain, nullptr);
    platform::ui::PointerEventData tap;
    (*chain->front())(tap);
    ASSERT_EQ(service.PopupStack(), std::vector<std::string>{ui::UIToast::Key});
    EXPECT_EQ(parts.bar->CurrentType(), RobbyTabType::Main);
    // Half a second of tween steps comes before the shot, so that the toast is not caught while it
    // is still appearing.
    Settle(0.5f);

    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.width = W;
    o.height = H;
    // The built content: the tab icons' atlas ships there.
    o.contentDir = CB_TABS_TEST_PACKAGE;
    const platform::render::RenderResult shot = platform::render::RenderToPixels(world, fonts, o);
    EXPECT_EQ(shot.missingSprites, std::vector<std::string>{}) << "every tab icon ships";
    EXPECT_EQ(platform::render::test::CheckGolden(shot.pixels, "locked_tab_hint", 24, 0.002, "tests/lobby/tabs/golden"), "");
}

}  // namespace
}  // namespace cb::lobby::test
