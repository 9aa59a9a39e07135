// The price widget and the price button.

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UserFixture.h"
#include "ui/currency/GoodsPrice.h"

namespace cb::ui::test {
namespace {

class PriceWidgetsTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Gem is the single currency row, so another code, such as Nope, plays the part of a
        // currency without a table entry.
        tables::SpecRowSet rows;
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Gem", tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
    }
    // A price under parent (a root when none): its icon, 50 x 50 as authored, and its count.
    GoodsPrice& MakePrice(platform::engine::GameObject* parent = nullptr) {
        platform::engine::GameObject& go = world.CreateGameObject("Price", parent);
        icon = &world.CreateGameObject("Image", &go).AddComponent<platform::ui::Image>();
        platform::ui::RectTransform::Of(icon->GetGameObject()).SetSizeDelta({50, 50});
        count = &world.CreateGameObject("Count", &go).AddComponent<platform::ui::Label>();
        // GoodsPrice is handed neither child, so it has to reach the icon and the label through
        // the object tree; both are created before it is added. icon and count point at the latest
        // price made, so a test that makes several checks each one before making the next.
        return go.AddComponent<GoodsPrice>();
    }

    platform::engine::World world;
    platform::ui::Image* icon = nullptr;
    platform::ui::Label* count = nullptr;
};

TEST_F(PriceWidgetsTest, APriceShowsTheCurrencyIconAndTheFullAmount) {
    const struct {
        const char* Code;
        int32_t Amount;
        const char* Sprite;
        const char* Text;
    } cases[] = {{"Gem", 1234567, "Common/Currency/Gem", "1234567"}, {"Nope", 30, "", "30"}};
    // An unknown code leaves the icon without an address but still shows the amount, and 1234567
    // is written without separators or shortening.
    for (const auto& c : cases) {
        GoodsPrice& price = MakePrice();
        price.UISet({c.Code, c.Amount});
        EXPECT_EQ(icon->GetSprite().address, c.Sprite) << c.Code;
        EXPECT_EQ(count->Text(), c.Text);
        EXPECT_EQ(platform::ui::RectTransform::Of(icon->GetGameObject()).SizeDelta(), (Vector2{50, 50})) << "a sprite of unknown size keeps its size";
        price.SetCount(7);
        EXPECT_EQ(count->Text(), "7");
    }
}

TEST_F(PriceWidgetsTest, ThePriceButtonHandsThePriceOnAndSwitchesItsSprite) {
    platform::engine::GameObject& go = world.CreateGameObject("PriceButton");
    // The image and the price child exist before the button is added, and the sprites are set
    // before the object is activated. The button gets no pointer to the price, so the checks on
    // count and icon show that UISet passes the value down to the child.
    go.SetActive(false);
    auto& image = go.AddComponent<platform::ui::Image>();
    MakePrice(&go);
    auto& button = go.AddComponent<PriceButton>();
    button.SetSprites(platform::ui::Sprite{"Common/BtnOn", {}}, platform::ui::Sprite{"Common/BtnOff", {}});
    go.SetActive(true);
    button.UISet(text::CurrencyValue("Gem", 300));
    EXPECT_EQ(count->Text(), "300");
    EXPECT_EQ(icon->GetSprite().address, "Common/Currency/Gem");
    button.Switch(false);
    EXPECT_EQ(image.GetSprite().address, "Common/BtnOff");
    button.Switch(true);
    EXPECT_EQ(image.GetSprite().address, "Common/BtnOn");
}

}  // namespace
}  // namespace cb::ui::test
