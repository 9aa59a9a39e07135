// The offer popup over its shipped documents: what it shows for an offer, the time left, the
// purchase (success, refusals, a second tap, a popup gone while the shop answers), the close
// record, and the screenshot of the shipped offer.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Label.h"
#include "tests/fixtures/render/Golden.h"
#include "tests/lobby/offer/OfferFixture.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/reward/ItemBox.h"
#include "ui/reward/UIReward.h"

namespace cb::lobby::test {

// Drives the offer popup through the real popup service over its shipped documents, with a
// recording shop and a recording offer service behind it. A test makes an offer, opens and fills
// its popup through Open, taps purchase, and steps frames so that the popup's work can run before
// it reads the labels, the recorded calls and the close records. Time moves in two separate ways:
// frames advance the loop, while the game clock moves only when a test changes `now`. The folder
// returned here serves both the icon atlases and the screenshot's content.
std::string OfferTestPackage() { return CB_OFFER_TEST_PACKAGE; }

namespace {

using Calls = std::vector<std::string>;

class UIProdAlramTest : public OfferTest {
protected:
    // The presenter is bound because the purchase test expects a second offer to open that no test
    // code opens itself. The base TearDown resets the presenter's statics, so this class needs no
    // TearDown of its own.
    void SetUp() override {
        OfferTest::SetUp();
        AlramPresenter::Bind(scene.Token(), &popups);
    }
    // The offer's popup opened and filled as the presenter does.
    UIProdAlram* Open(player::AlramOffer offer, std::string reason = UIProdAlram::OpenReasonAuto) {
        // The key is read from the offer here, before the offer is moved into UISet. No frame is
        // stepped before Result(), so the opening is expected to complete within the call.
        UIProdAlram* popup = popups.ShowPopupAsync<UIProdAlram>(AlramPresenter::PopupKey(offer.Item->AlramPopup()), ui::CanvasOrderType::Top).Result();
        if (!popup) return nullptr;
        // Set before the popup is filled, so that no record can be missed. The handler writes to
        // the fixture's list, which outlives the popup, so a record can still be read once the
        // popup is destroyed.
        popup->OnIapPopupOpen = [this](const IapPopupOpenEvent& event) { events.push_back(event); };
        popup->UISet(std::move(offer), std::move(reason));
        Frames(2);
        return popup;
    }
    // The text "refused" matches none of the messages the tests expect, so a passing case shows
    // that the popup chose its message by the code and did not pass on the response's text.
    static services::PurchaseResponse Refused(std::string code) {
        services::PurchaseResponse response;
        response.Fail(code, "refused");
        return response;
    }
    // Walks the labels of the open message popup and takes the one whose object is named
    // "Description". The two bracketed results tell the failures apart: no message popup open, or
    // one without such a label.
    std::string Message() {
        auto* box = Shown<ui::UIOkMessage>(ui::UIOkMessage::Key);
        if (!box) return "<none>";
        for (auto* label : box->GetGameObject().GetComponentsInChildren<platform::ui::Label>(true))
            if (label->GetGameObject().Name() == "Description") return label->Text();
        return "<no text>";
    }

    platform::async::CancellationTokenSource scene;
    std::vector<IapPopupOpenEvent> events;
};

TEST_F(UIProdAlramTest, TheTimeLeftIsDaysElseHoursElseMinutesRoundedUp) {
    struct Case {
        double Minutes;
        const char* Shown;
    };
    // Days and hours drop what is left over (90 minutes give 1h, two days and three hours give
    // 2d), while minutes round up, so 0.01 still reads 1m and not 0m. The unit is chosen before
    // rounding: 59.5 is under an hour and becomes 60m, not 1h.
    for (const Case c : {Case{0, "Expired"}, Case{-3, "Expired"}, Case{90, "1h"}, Case{30.2, "31m"}, Case{59.5, "60m"},
                         Case{2 * 24 * 60 + 3 * 60, "2d"}, Case{0.01, "1m"}}) {
        SCOPED_TRACE(c.Minutes);
        EXPECT_EQ(UIProdAlram::FormatRemain(c.Minutes), c.Shown);
    }
}

TEST_F(UIProdAlramTest, ThePopupShowsTheOffersTextsTimeRewardsAndPrice) {
    struct Case {
        const char* Name;
        int32_t Id;
        double MinutesAgo;
        const char* Title;
        const char* Eff;
        const char* Remain;
        std::optional<std::string> Desc;
        size_t Rewards;
        const char* Price;
    };
    // Offer 1 runs for an hour: made 10 minutes ago it has 50 left, and after 75 it has expired,
    // yet its popup still opens and shows the same texts, rewards and price.
    const Case cases[] = {
        {"the shipped offer", 1, 10, "Comeback Pack", "x3", "50m", "A little help after a tough fight.", 2, "60"},
        {"no description, no rewards, no multiplier", 2, 0, "Offer 2", "x0", "3d", std::nullopt, 0, "10"},
        {"no time left", 1, 75, "Comeback Pack", "x3", "Expired", "A little help after a tough fight.", 2, "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UIProdAlram* popup = Open(Offer(c.Id, c.MinutesAgo));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->TitleLabel()->Text(), c.Title);
        EXPECT_EQ(popup->EffLabel()->Text(), c.Eff);
        EXPECT_EQ(popup->RemainTimeLabel()->Text(), c.Remain);
        EXPECT_EQ(popup->DescRoot()->ActiveSelf(), c.Desc.has_value());
        if (c.Desc) {
            EXPECT_EQ(popup->DescLabel()->Text(), *c.Desc);
        }
        EXPECT_EQ(popup->Items()->GetGameObject().ActiveSelf(), c.Rewards > 0);
        EXPECT_EQ(popup->Items()->Items().size(), c.Rewards);
        EXPECT_EQ(popup->PriceLabel()->Text(), c.Price);
        // The first and third cases use the same offer and so the same popup key; without closing,
        // the third would meet a popup that is still open. Each close also adds one of the three
        // records counted after the loop.
        popup->ClosePopupUI();
        Frames(1);
    }
    // The close record keeps the minutes left at opening: none for the expired offer.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].RemainMinutes, 50);
    EXPECT_EQ(events[2].RemainMinutes, 0);
    EXPECT_EQ(logs.Count(log::Level::Error), 0);
}

TEST_F(UIProdAlramTest, ABoughtOfferIsMarkedClosedAndItsRewardsShownWhoseClosingShowsTheNextOffer) {
    shop.answer.Succeed();
    shop.answer.RewardItems = std::vector<text::ObtainableItem>{text::ObtainableItem::FromCurrency(text::CurrencyValue("Coin", 1000))};
    UIProdAlram* popup = Open(Offer(1, 5));
    ASSERT_NE(popup, nullptr);
    // Only the game clock moves, not the frames, so the record's Seconds is exactly the 42 between
    // opening and purchase.
    now += std::chrono::seconds(42);
    popup->OnPurchaseClicked();
    Frames(2);
    ASSERT_EQ(shop.requests.size(), 1u);
    EXPECT_EQ(shop.requests[0].ProductCode, "Alram:1");
    EXPECT_EQ(shop.requests[0].At, "alram_popup");
    EXPECT_EQ(shop.requests[0].AtDetail, "UIProdAlram");
    EXPECT_EQ(alram.calls, (Calls{"purchased Alram:1"}));
    EXPECT_FALSE(popups.IsOpen("PackagePop_Growth"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].Purchased);
    EXPECT_EQ(events[0].Seconds, 42);
    EXPECT_EQ(events[0].Id, "PackagePop_Growth");
    EXPECT_EQ(events[0].OpenReason, "auto");
    EXPECT_EQ(events[0].ProductKey, "Alram:1");
    auto* reward = Shown<ui::UIReward>(ui::UIReward::Key);
    ASSERT_NE(reward, nullptr);
    ASSERT_EQ(reward->Rewards().size(), 1u);
    EXPECT_EQ(reward->Rewards()[0].Value(), 1000);

    // Made due only now, after the purchase checks, so the calls that follow come from closing the
    // rewards: the offers are evaluated again, and the due one is popped under its own popup key.
    alram.due = {Offer(2)};
    Frames(120);  // the reveal ends
    reward->ClosePopup();
    Frames(2);
    EXPECT_EQ(alram.calls, (Calls{"purchased Alram:1", "evaluate", "popped Alram:2"}));
    EXPECT_NE(Shown("PackagePop_Card"), nullptr);
}

TEST_F(UIProdAlramTest, ARefusalIsShownAboveThePopupWhichStaysOpen) {
    struct Case {
        const char* Name;
        std::optional<std::string> Code;  // none: no shop service
        const char* Shown;
    };
    const Case cases[] = {
        {"bought out", "LIMIT_EXCEEDED", "You have already bought this product."},
        {"cannot pay", "INSUFFICIENT_CURRENCY", "Not enough currency"},
        {"another purchase runs", "CANCELLED", "The purchase failed."},
        {"anything else", "NOT_FOUND", "The purchase failed."},
        {"no shop", std::nullopt, "The purchase failed."},
    };
    // One popup serves all the cases, so each later case also shows that the refusal before it
    // left the popup able to start another purchase.
    UIProdAlram* popup = Open(Offer(1));
    ASSERT_NE(popup, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Code) {
            services::GameServices::ShopPoint::Bind(&shop);
            shop.answer = Refused(*c.Code);
        } else {
            // With no shop in the locator this case records no request, which is why five cases
            // leave only four requests.
            services::GameServices::ShopPoint::Reset();
        }
        popup->OnPurchaseClicked();
        Frames(2);
        EXPECT_EQ(Message(), c.Shown);
        EXPECT_TRUE(popups.IsOpen("PackagePop_Growth"));
        EXPECT_FALSE(popup->IsBusy());
        // Three cases expect the same text, so a message left open from the case before could pass
        // for the new one.
        popups.ClosePopup(std::string_view(ui::UIOkMessage::Key));
        Frames(1);
    }
    EXPECT_EQ(shop.requests.size(), 4u);
    EXPECT_TRUE(alram.calls.empty());  // nothing marked bought
    EXPECT_TRUE(events.empty());
}

TEST_F(UIProdAlramTest, OffersThatCannotBeBoughtAreRefusedWithoutAskingTheShop) {
    struct Case {
        const char* Name;
        int32_t Id;
        bool Purchased;
        const char* Shown;
    };
    for (const Case c : {Case{"bought from another popup meanwhile", 1, true, "You have already bought this product."},
                         Case{"a store payment", 3, false, "The purchase failed."}}) {
        SCOPED_TRACE(c.Name);
        player::AlramOffer offer = Offer(c.Id);
        // The flag goes on the instance behind the offer made just above, after the offer was
        // built, so this must come before another call to Offer.
        offers.LastInstance().Purchased = c.Purchased;
        UIProdAlram* popup = Open(offer);
        ASSERT_NE(popup, nullptr);
        popup->OnPurchaseClicked();
        Frames(2);
        EXPECT_EQ(Message(), c.Shown);
        // The message and the offer popup are both open here, and the next case must start with
        // neither.
        popups.CloseAllPopup();
        Frames(1);
    }
    EXPECT_TRUE(shop.requests.empty());
}

TEST_F(UIProdAlramTest, ASecondTapWhileThePurchaseRunsBuysNothingMore) {
    // The gate holds back the shop's answer, so the purchase is still running for both extra taps:
    // one in the same frame as the first and one two frames later.
    shop.gate.emplace();
    shop.answer.Succeed();
    UIProdAlram* popup = Open(Offer(1));
    ASSERT_NE(popup, nullptr);
    popup->OnPurchaseClicked();
    popup->OnPurchaseClicked();
    Frames(2);
    popup->OnPurchaseClicked();
    EXPECT_TRUE(popup->IsBusy());
    shop.gate->TrySetResult();
    Frames(2);
    EXPECT_EQ(shop.requests.size(), 1u);
    EXPECT_EQ(alram.calls, (Calls{"purchased Alram:1"}));
}

TEST_F(UIProdAlramTest, AnOfferPaidForWhileItsPopupWentIsStillMarkedBought) {
    shop.gate.emplace();
    shop.answer.Succeed();
    UIProdAlram* popup = Open(Offer(1));
    ASSERT_NE(popup, nullptr);
    popup->OnPurchaseClicked();
    Frames(1);
    popups.CloseAllPopup();  // the lobby went while the shop answered
    Frames(2);
    // Released only after the close and two more frames, so the popup is already destroyed when
    // the answer arrives. Marking the offer must therefore not depend on the popup, and no reward
    // popup is opened.
    shop.gate->TrySetResult();
    Frames(2);
    // The player paid: left unmarked the offer would be offered, and charged, again.
    EXPECT_EQ(alram.calls, (Calls{"purchased Alram:1"}));
    EXPECT_FALSE(popups.IsOpen(ui::UIReward::Key));
}

TEST_F(UIProdAlramTest, ClosingSendsTheCloseRecordOnceAndADestructionAfterwardsNothingMore) {
    UIProdAlram* popup = Open(Offer(1, 20), UIProdAlram::OpenReasonClick);
    ASSERT_NE(popup, nullptr);
    now += std::chrono::seconds(7);
    popup->ClosePopupUI();
    Frames(2);  // destroyed at the frame's end
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].OpenReason, "click");
    EXPECT_EQ(events[0].Type, "purchase_pop");
    EXPECT_FALSE(events[0].Purchased);
    EXPECT_EQ(events[0].Seconds, 7);
    EXPECT_EQ(events[0].RemainMinutes, 40);
}

TEST_F(UIProdAlramTest, TheShippedOfferLooksAsItsGolden) {
    UIProdAlram* popup = Open(Offer(1, 10));
    ASSERT_NE(popup, nullptr);
    // The same size as the rendered image below, so that the canvas is laid out for exactly the
    // pixels compared.
    popup->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({540, 1080});
    Frames(60);
    platform::render::Fonts fonts;
    platform::render::RenderOptions options;
    options.width = 540;
    options.height = 1080;
    options.contentDir = OfferTestPackage();
    EXPECT_EQ(platform::render::test::CheckGolden(platform::render::RenderToPixels(world, fonts, options).pixels, "offer_growth", 24, 0.002,
                                                  "tests/lobby/offer/golden"),
              "");
}

}  // namespace
}  // namespace cb::lobby::test
