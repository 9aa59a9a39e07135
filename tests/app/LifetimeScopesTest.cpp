// The root scope and the scene scopes: the first scene scope built creates the root scope, a
// scene scope fills the service locator from its container and empties it when it goes, the
// root's singletons outlive scene changes and go with a reboot's disposal, and a title scene
// without its controller fails to build.

#include <gtest/gtest.h>

#include <memory>

#include "app/LifetimeScopes.h"
#include "app/TitleController.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "services/contracts/EconomyServices.h"
#include "services/locator/GameServices.h"

namespace cb::app {
namespace {

// A root singleton that counts how often it is made and disposed.
class CountedCoupons final : public services::ICouponService {
public:
    explicit CountedCoupons(int& disposed) : disposed_(disposed) {}
    ~CountedCoupons() override { ++disposed_; }
    platform::async::Task<services::CouponRedeemResponse> RedeemAsync(services::CouponRedeemRequest) override {
        co_return services::CouponRedeemResponse{};
    }

private:
    int& disposed_;
};

class LifetimeScopesTest : public ::testing::Test {
protected:
    LifetimeScopesTest() {
        RootLifetimeScope::ResetStatics();
        services::GameServices::ResetStatics();
        RootLifetimeScope::BindConfiguration([this](platform::di::Container& root) {
            ++configured;
            root.RegisterFactory<services::ICouponService>([this](platform::di::Container&) {
                ++made;
                return std::make_unique<CountedCoupons>(disposed);
            });
        });
    }
    ~LifetimeScopesTest() override {
        RootLifetimeScope::ResetStatics();
        services::GameServices::ResetStatics();
    }

    int configured = 0;
    int made = 0;
    int disposed = 0;
};

TEST_F(LifetimeScopesTest, TheFirstSceneScopeCreatesTheRootAndFillsTheLocatorUntilItGoes) {
    ASSERT_EQ(RootLifetimeScope::Current(), nullptr);
    auto scene = SceneLifetimeScope::Build({});
    ASSERT_TRUE(scene.Ok()) << scene.Error;
    ASSERT_NE(RootLifetimeScope::Current(), nullptr);
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(scene.Value->Container().Parent(), &RootLifetimeScope::Current()->Container());
    EXPECT_TRUE(services::GameServices::IsInitialized());
    services::ICouponService* coupons = services::GameServices::Coupon();
    ASSERT_NE(coupons, nullptr);
    EXPECT_EQ(made, 1);

    // Between two scenes the locator is empty; the next scene's scope refills it with the same
    // root singleton.
    scene.Value.reset();
    EXPECT_FALSE(services::GameServices::IsInitialized());
    EXPECT_EQ(services::GameServices::Coupon(), nullptr);
    EXPECT_EQ(disposed, 0);
    auto next = SceneLifetimeScope::Build({});
    ASSERT_TRUE(next.Ok()) << next.Error;
    EXPECT_EQ(services::GameServices::Coupon(), coupons);
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(made, 1);
}

TEST_F(LifetimeScopesTest, ARebootDisposesTheRootSingletonsAndTheNextSceneMakesThemAnew) {
    {
        auto scene = SceneLifetimeScope::Build({});
        ASSERT_TRUE(scene.Ok()) << scene.Error;
        ASSERT_NE(services::GameServices::Coupon(), nullptr);
    }
    RootLifetimeScope::DisposeForReboot();
    EXPECT_EQ(RootLifetimeScope::Current(), nullptr);
    EXPECT_EQ(disposed, 1);
    // Disposing again, with no root scope, does nothing.
    RootLifetimeScope::DisposeForReboot();
    EXPECT_EQ(disposed, 1);

    auto again = SceneLifetimeScope::Build({});
    ASSERT_TRUE(again.Ok()) << again.Error;
    ASSERT_NE(services::GameServices::Coupon(), nullptr);
    EXPECT_EQ(configured, 2);
    EXPECT_EQ(made, 2);
}

TEST_F(LifetimeScopesTest, TheTitleScopeNeedsItsControllerInTheScene) {
    platform::engine::World world;
    platform::engine::GameObject& empty = world.CreateGameObject("Title");
    auto missing = TitleLifetimeScope::Build(empty);
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Kind, ErrorKind::NotFound);
    EXPECT_FALSE(services::GameServices::IsInitialized());

    platform::engine::GameObject& scene = world.CreateGameObject("Title");
    platform::engine::GameObject& child = world.CreateGameObject("Controller", &scene);
    TitleController& controller = child.AddComponent<TitleController>();
    auto built = TitleLifetimeScope::Build(scene);
    ASSERT_TRUE(built.Ok()) << built.Error;
    EXPECT_EQ(built.Value->Container().TryResolve<TitleController>(), &controller);
    EXPECT_TRUE(services::GameServices::IsInitialized());
}

}  // namespace
}  // namespace cb::app
