// A world's start empties the UI's static access points before any scene object exists.

#include <gtest/gtest.h>

#include "app/UiStartup.h"
#include "ingame/card/CardDescPresenter.h"
#include "platform/engine/World.h"
#include "ui/badge/RedDot.h"
#include "ui/currency/CurrencyPorts.h"

namespace cb::app::test {
namespace {

// Fills the UI's static state by way of one world, then starts a second world with the startup
// hooks installed and checks that the state is gone. NoEffects only supplies an address for the
// current effect service.
class NoEffects final : public ui::ICurrencyEffectService {
public:
    platform::async::Task<void> CurrencySpawnEffect(std::string, int32_t, platform::engine::Transform*) override { co_return; }
};

TEST(UiStartupTest, StartingAWorldClearsTheBadgeTreeAndTheFlyIn) {
    NoEffects effects;
    platform::engine::World earlier;
    auto& dot = earlier.CreateGameObject("Dot").AddComponent<ui::RedDot>();
    dot.SetNodeName("Mail");
    dot.SetParentName("Lobby");
    ui::RedDotRegistry::Register(dot);
    ui::CurrencyEffectContext::SetCurrent(&effects);
    // These checks first prove that there is something to clear, as the zeros expected later would
    // otherwise hold trivially.
    ASSERT_EQ(ui::RedDotRegistry::ChildCount("Lobby"), 1u);
    int hidden = 0;
    // The subscription is kept alive to the end, so a count that stays at 1 means the event
    // dropped its handlers.
    Subscription onHidden = ingame::CardDescPresenter::OnHidden().Subscribe([&] { ++hidden; });
    ingame::CardDescPresenter::Hide();
    ASSERT_EQ(hidden, 1);
    ASSERT_GT(ingame::CardDescPresenter::Generation(), 0);

    platform::engine::World world;
    // The hooks act during Start, so they have to be installed before it.
    InstallUiStartupHooks(world);
    world.Start("");
    EXPECT_EQ(ui::RedDotRegistry::ChildCount("Lobby"), 0u);
    EXPECT_EQ(ui::CurrencyEffectContext::Current(), nullptr);
    EXPECT_EQ(ingame::CardDescPresenter::Generation(), 0);
    ingame::CardDescPresenter::Hide();
    EXPECT_EQ(hidden, 1) << "the description bubbles' hidden event forgets its handlers";
}

}  // namespace
}  // namespace cb::app::test
