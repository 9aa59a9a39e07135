// The card face's glow overlays and fades on a virtual tween clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "ingame/card/CardGlowHandler.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewFade.h"
#include "ingame/card/CardViewModel.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/fixtures/NullAtlas.h"

namespace cb::ingame {
namespace {

// Builds a card with a single ability row, so the cost passed in is the one shown at level 0. The
// caller keeps the card: the models built on it take a reference and follow its later changes.
std::unique_ptr<domain::Card> MakeCard(int32_t cost) {
    tables::CardRow row;
    row.Id = 1;
    row.CardCode = "bash";
    domain::CardAbility ability;
    ability.HasRow = true;
    ability.Cost = cost;
    return std::make_unique<domain::Card>(std::move(row), std::vector<domain::CardAbility>{ability});
}

class CardGlowTest : public ::testing::Test {
protected:
    // Before the world: tween handles held by the views must not outlive their manager.
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    testfixtures::NullAtlas atlas;
    platform::engine::GameObject* container = nullptr;
    platform::ui::Image* sparkle = nullptr;
    platform::ui::Image* cost = nullptr;

    // Tweens are reached through a static binding, so it is pointed at this fixture's manager for
    // each test. TearDown runs before the fixture's members are destroyed, so the binding is reset
    // while the manager still exists.
    void SetUp() override { platform::anim::Tweens::Bind(&tweens); }
    void TearDown() override { platform::anim::Tweens::Reset(); }

    // A face with its container and, when asked, the fade part and its two overlays.
    CardView& MakeView(bool withFade) {
        // Each call adds a new card to the same world and overwrites container, sparkle and cost,
        // so these point at the latest view. Without the fade part, sparkle and cost keep their
        // old value, null in a fresh fixture.
        platform::engine::GameObject& go = world.CreateGameObject("Card");
        container = &world.CreateGameObject("Container", &go);
        if (withFade) {
            sparkle = &world.CreateGameObject("Sparkle", container).AddComponent<platform::ui::Image>();
            cost = &world.CreateGameObject("SparkleCost", container).AddComponent<platform::ui::Image>();
            go.AddComponent<CardViewFade>();
        }
        // The view comes last and is initialized only once its children and the fade part exist,
        // since that is when the overlays are handed over.
        auto& view = go.AddComponent<CardView>();
        view.Initialize();
        return view;
    }
    // Runs the clock in whole 0.05 s steps, so 0.2 gives four updates. The 1e-4 cutoff drops the
    // rounding remainder left by repeated subtraction, which would otherwise cost an extra step.
    // Pass multiples of 0.05: a smaller request still advances a full step.
    void Advance(float seconds) {
        for (; seconds > 1e-4f; seconds -= 0.05f) tweens.Update(0.05f, 0.05f);
    }
    static float Alpha(const platform::ui::Image& overlay) { return overlay.GetColor().a; }
    static bool Shown(const platform::ui::Image& overlay) { return overlay.GetGameObject().ActiveSelf(); }
};

TEST_F(CardGlowTest, TheViewHandsItsOverlaysToTheGlowHandlerWhichHidesThem) {
    CardView& view = MakeView(true);
    EXPECT_TRUE(view.GlowHandler().IsInitialized());
    // The interface a model drives and the concrete handler are the same object, so a model's glow
    // calls land on these overlays.
    EXPECT_EQ(view.GlowTarget(), &view.GlowHandler());
    EXPECT_FALSE(Shown(*sparkle));
    EXPECT_FALSE(Shown(*cost));
}

TEST_F(CardGlowTest, EachFlashRisesForAFifthOfASecondFallsAsLongAndHides) {
    struct Case {
        const char* name;
        // A pointer to member lets one body check both flashes; onCost then picks the overlay that
        // must light and the one that must stay hidden.
        void (CardGlowHandler::*flash)();
        bool onCost;
    };
    for (const Case c : {Case{"card", &CardGlowHandler::Sparkle, false}, Case{"cost", &CardGlowHandler::CostSparkle, true}}) {
        SCOPED_TRACE(c.name);
        CardView& view = MakeView(true);
        platform::ui::Image& flashed = c.onCost ? *cost : *sparkle;
        platform::ui::Image& other = c.onCost ? *sparkle : *cost;
        (view.GlowHandler().*c.flash)();
        EXPECT_TRUE(Shown(flashed));
        // No time has passed yet: the flash activates its overlay and sets alpha to 0 at once, not
        // on the first update.
        EXPECT_FLOAT_EQ(Alpha(flashed), 0.0f);
        Advance(0.1f);
        EXPECT_GT(Alpha(flashed), 0.0f);
        EXPECT_LT(Alpha(flashed), 1.0f);
        Advance(0.1f);
        EXPECT_NEAR(Alpha(flashed), 1.0f, 1e-4f);
        // At 0.3 s the flash is halfway down its second 0.2 s leg, so alpha is between the ends
        // again and the overlay must still be active.
        Advance(0.1f);
        EXPECT_GT(Alpha(flashed), 0.0f);
        EXPECT_LT(Alpha(flashed), 1.0f);
        EXPECT_TRUE(Shown(flashed));
        Advance(0.1f);
        EXPECT_NEAR(Alpha(flashed), 0.0f, 1e-4f);
        EXPECT_FALSE(Shown(flashed)) << "hidden once the flash ends";
        EXPECT_FALSE(Shown(other));
        // A finished flash leaves no tween behind. The count covers the whole manager, so the view
        // from the previous round is included.
        EXPECT_EQ(tweens.RunningCount(), 0);
    }
}

TEST_F(CardGlowTest, ASecondCostFlashRestartsFromZeroAndLeavesTheCardFlashRunning) {
    CardView& view = MakeView(true);
    CardGlowHandler& glow = view.GlowHandler();
    glow.Sparkle();
    glow.CostSparkle();
    Advance(0.3f);
    // At 0.3 s both flashes are falling. Alpha must be above 0 here, or the check for a restart
    // from 0 would prove nothing.
    ASSERT_GT(Alpha(*cost), 0.0f);
    glow.CostSparkle();
    EXPECT_FLOAT_EQ(Alpha(*cost), 0.0f);
    // One tween belongs to the card flash and one to the new cost flash; a third would mean two
    // tweens writing the same alpha.
    EXPECT_EQ(tweens.RunningCount(), 2) << "the first cost flash is killed";
    Advance(0.1f);
    // The card flash has now run 0.3 + 0.1 = 0.4 s, its full length, while the restarted cost
    // flash is only 0.1 s into its rise.
    EXPECT_FALSE(Shown(*sparkle)) << "the card flash ended on time";
    EXPECT_GT(Alpha(*cost), 0.0f);
    EXPECT_LT(Alpha(*cost), 1.0f);
    Advance(0.1f);
    EXPECT_NEAR(Alpha(*cost), 1.0f, 1e-4f);
    Advance(0.2f);
    EXPECT_FALSE(Shown(*cost));
}

TEST_F(CardGlowTest, GlowStatesStartOrStopTheUseGlow) {
    struct Case {
        CardGlowState state;
        bool glowing;
        // Null where nothing glows, so it may be read only under the glowing check; building a
        // std::string from null is undefined.
        const char* colour;  // of the whole-card overlay while glowing
    };
    const Case cases[] = {
        {CardGlowState::None, false, nullptr},      {CardGlowState::Origin, false, nullptr},
        {CardGlowState::OriginSpecial, false, nullptr}, {CardGlowState::View, false, nullptr},
        {CardGlowState::TargetPulse, false, nullptr}, {CardGlowState::UseAttack, true, "red"},
        {CardGlowState::UseSkill, true, "blue"},
    };
    const platform::ui::Color red = CardGlowHandler::GetExecuteColor(tables::CardExecuteType::Attack);
    const platform::ui::Color blue = CardGlowHandler::GetExecuteColor(tables::CardExecuteType::Skill);
    EXPECT_NEAR(red.r, 1.0f, 1e-3f);
    // The expected green channels are bytes scaled to the 0 to 1 range: 0x30 / 255 is about 0.188
    // and 0xA0 / 255 about 0.627.
    EXPECT_NEAR(red.g, 0x30 / 255.0f, 1e-3f);
    EXPECT_NEAR(blue.b, 1.0f, 1e-3f);
    EXPECT_NEAR(blue.g, 0xA0 / 255.0f, 1e-3f);
    // Fortify has no colour of its own and shares the one for Skill.
    EXPECT_EQ(CardGlowHandler::GetExecuteColor(tables::CardExecuteType::Fortify), blue);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        CardView& view = MakeView(true);
        auto card = MakeCard(1);
        view.Initialize(std::make_unique<CardPreviewViewModel>(*card, 0, &atlas));
        CardViewModel& model = *view.ViewModel();
        // Every case starts from a running attack glow, so the states that expect no glow prove a
        // stop and not merely the lack of a start. The UseAttack case sets the value already held
        // and must leave the glow showing.
        model.GlowState.SetValue(CardGlowState::UseAttack);
        Advance(0.2f);
        ASSERT_TRUE(Shown(*sparkle));
        model.GlowState.SetValue(c.state);
        Advance(0.1f);
        EXPECT_EQ(Shown(*sparkle), c.glowing);
        if (c.glowing) {
            const platform::ui::Color want = std::string(c.colour) == "red" ? red : blue;
            // Alpha is left out of the comparison because the pulse keeps moving it.
            EXPECT_FLOAT_EQ(sparkle->GetColor().r, want.r);
            EXPECT_FLOAT_EQ(sparkle->GetColor().b, want.b);
        } else {
            EXPECT_FLOAT_EQ(Alpha(*sparkle), 0.0f);
        }
        // The view holds no model after this call, so the model reference taken above must not be
        // used past it.
        view.Deinitialize();
        EXPECT_FALSE(Shown(*sparkle)) << "unbinding the model stops the glow";
    }
}

TEST_F(CardGlowTest, TheUseGlowPulsesBetweenFullAndLowAndRestartsFromZero) {
    CardView& view = MakeView(true);
    view.GlowHandler().PlayUseGlow(tables::CardExecuteType::Skill);
    Advance(0.05f);
    // Kept as a reference sample: the alpha 0.05 s into a round, compared below with the same
    // point of the next round.
    const float early = Alpha(*sparkle);
    EXPECT_GT(early, 0.0f);
    Advance(0.15f);
    EXPECT_NEAR(Alpha(*sparkle), 1.0f, 1e-4f);
    // A round is 0.2 s up to 1 and 0.2 s down to UseGlowLow. At 0.4 s the low end is still
    // visible; the next update, at 0.45 s, matches the sample from 0.05 s, so the jump back to 0
    // falls between them.
    Advance(0.2f);
    EXPECT_NEAR(Alpha(*sparkle), CardGlowHandler::UseGlowLow, 1e-4f);
    Advance(0.05f);
    EXPECT_NEAR(Alpha(*sparkle), early, 1e-4f) << "each round starts again from 0";
    Advance(0.15f);
    EXPECT_NEAR(Alpha(*sparkle), 1.0f, 1e-4f);
    Advance(10.0f);
    EXPECT_TRUE(Shown(*sparkle)) << "it loops until stopped";
    // The use glow and the card flash share one overlay, so starting the flash takes it over, and
    // its end at 0.4 s hides the overlay for good.
    view.GlowHandler().Sparkle();
    Advance(0.4f);
    EXPECT_FALSE(Shown(*sparkle)) << "a flash ends the use glow, which does not resume";
}

TEST_F(CardGlowTest, AViewWithoutAFadePartIgnoresGlowsAndFades) {
    CardView& view = MakeView(false);
    CardGlowHandler& glow = view.GlowHandler();
    EXPECT_FALSE(glow.IsInitialized());
    // With no overlays handed over, each of these calls must return without touching an image or
    // starting a tween.
    glow.Sparkle();
    glow.CostSparkle();
    glow.ApplyState(CardGlowState::UseAttack);
    glow.Reset();
    EXPECT_EQ(tweens.RunningCount(), 0);
    view.SetTransparent();
    view.SetContainerTransparent();
    EXPECT_FALSE(view.FadeIn(0.3f).IsActive());
    EXPECT_FALSE(view.ContainerFadeOut(0.3f).IsActive());
    // Asking for a fade must not add a canvas group as a side effect when the fade part is absent.
    EXPECT_EQ(view.GetGameObject().GetComponent<platform::ui::CanvasGroup>(), nullptr);
}

TEST_F(CardGlowTest, FadesMoveTheirGroupsAndResetMakesTheViewOpaqueAtRest) {
    CardView& view = MakeView(true);
    CardViewFade& fade = *view.Fade();
    platform::ui::CanvasGroup* root = fade.RootCanvasGroup();
    platform::ui::CanvasGroup* inner = fade.ContainerCanvasGroup();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(&root->GetGameObject(), &view.GetGameObject()) << "added on the view's object";
    EXPECT_EQ(&inner->GetGameObject(), container) << "added on the container";
    EXPECT_EQ(fade.RootCanvasGroup(), root) << "found once and kept";

    platform::anim::Tween out = view.FadeOut(0.5f);
    EXPECT_TRUE(out.IsActive());
    // The two groups are independent: the container jumps to 0 while the root is still fading from
    // 1.
    view.SetContainerTransparent();
    EXPECT_FLOAT_EQ(inner->Alpha(), 0.0f);
    Advance(0.25f);
    EXPECT_GT(root->Alpha(), 0.0f);
    EXPECT_LT(root->Alpha(), 1.0f);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(root->Alpha(), 0.0f);
    // The returned tween is dropped on purpose here; the manager keeps running it without the
    // handle.
    view.ContainerFadeIn(0.2f);
    Advance(0.2f);
    EXPECT_FLOAT_EQ(inner->Alpha(), 1.0f);

    // Sets up everything the reset has to undo: both groups at 0, plus a running tween on each
    // overlay.
    view.SetTransparent();
    view.SetContainerTransparent();
    view.GlowHandler().CostSparkle();
    view.GlowHandler().PlayUseGlow(tables::CardExecuteType::Attack);
    view.ResetContainerState();
    EXPECT_FLOAT_EQ(root->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(inner->Alpha(), 1.0f);
    EXPECT_FALSE(Shown(*sparkle));
    EXPECT_FALSE(Shown(*cost));
    EXPECT_EQ(tweens.RunningCount(), 0) << "both overlays' tweens are killed";
}

TEST_F(CardGlowTest, ACostChangeOfTheBoundCardFlashesTheCostGemOnce) {
    CardView& view = MakeView(true);
    auto card = MakeCard(2);
    view.Initialize(std::make_unique<CardPreviewViewModel>(*card, 0, &atlas));
    EXPECT_FALSE(Shown(*cost)) << "binding shows the first cost without a flash";
    // The shown cost drops from 2 to 1, and that change starts the flash; the first value pushed
    // by binding did not.
    card->SetDiscount(1);
    EXPECT_TRUE(Shown(*cost));
    Advance(0.4f);
    EXPECT_FALSE(Shown(*cost));
    view.ViewModel()->TriggerDescriptionSparkle();
    EXPECT_TRUE(Shown(*sparkle)) << "a description sparkle flashes the card";
}

}  // namespace
}  // namespace cb::ingame
