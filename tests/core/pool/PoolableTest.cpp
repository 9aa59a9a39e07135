/*
 * Checks how pooled objects find their way back to a pool, and how icon sprites are looked up
 * through a bound resolver. The fixture binds static ports to a small test pool and to a clock, so
 * a Poolable that is destroyed or runs out of lifetime reaches TestPool::Push. Countdowns advance
 * in fixed steps of 0.02 s while the virtual clock moves in frames, which is why the checks stay a
 * little to either side of each deadline. Since the ports are static, they have to be unbound
 * before the test's own objects go away.
 */
#include "core/pool/Poolable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/clock/GameClock.h"
#include "core/pool/IconAtlas.h"
#include "core/pool/PooledAssets.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core {
namespace {

using platform::engine::GameObject;
using platform::engine::Ref;

// A pooled component that counts its resets.
class Marker : public platform::engine::CloneableComponent<Marker, Poolable> {
public:
    int Inits = 0;
    // Calls the base reset first, so counting adds to the normal reset and does not replace it.
    void Init() override {
        Poolable::Init();
        ++Inits;
    }
};

// The pool of the managers, as far as these tests need it: pop activates and marks in use,
// push deactivates and clears the mark.
struct TestPool {
    int Pushes = 0;
    // The object must carry a Poolable or a class derived from it, since the component pointer is
    // used unchecked here and in Push.
    void Pop(GameObject& go) {
        go.SetActive(true);
        go.GetComponent<Poolable>()->SetIsUsing(true);
    }
    void Push(GameObject& go) {
        // Counts each return, including those a test makes by calling Push directly.
        ++Pushes;
        go.GetComponent<Poolable>()->SetIsUsing(false);
        go.SetActive(false);
    }
};

class PoolableTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop.SetFixedDeltaTime(0.02f);
        // The function is evaluated at each reading of the clock, so a test can change the
        // magnification after SetUp and the countdown follows.
        GameClock::Bind(nullptr, [this] { return loop.FixedDeltaTime() * magnification; });
        PooledAssets::Bind([this](GameObject& go) { pool.Push(go); });
    }
    void TearDown() override {
        // The bound functions capture this fixture, so leaving them in the static ports would let
        // a later test call into a destroyed object.
        PooledAssets::Bind({});
        IconAtlas::Bind({});
        GameClock::ResetStatics();
    }

    // An object of the given kind in the pool (inactive), then handed out.
    template <class T = Poolable>
    T& HandOut(PoolObjectType type, float lifetime) {
        GameObject& go = world.CreateGameObject("Effect");
        // Inactive before the component is added, and its kind and lifetime set before Pop, so
        // that the activation already finds the final values.
        go.SetActive(false);
        T& poolable = go.AddComponent<T>();
        poolable.poolObjectType = type;
        poolable.time = lifetime;
        pool.Pop(go);
        return poolable;
    }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::engine::World world;
    // Built from the loop and the world, so both have to be declared above it.
    platform::engine::Engine engine{loop, world};
    TestPool pool;
    float magnification = 1.0f;
};

TEST_F(PoolableTest, ATimedObjectReturnsItselfWhenItsLifetimeHasRunOut) {
    Poolable& p = HandOut(PoolObjectType::Time, 1.0f);
    EXPECT_TRUE(p.IsUsing());
    EXPECT_TRUE(p.IsCountingDown());
    clock.AdvanceSeconds(0.9);
    EXPECT_EQ(pool.Pushes, 0);
    // Now at 1.1 s, past the lifetime of 1 s, with the margin covering the fixed step on which the
    // countdown ends.
    clock.AdvanceSeconds(0.2);
    EXPECT_EQ(pool.Pushes, 1);
    EXPECT_FALSE(p.IsUsing());
    EXPECT_FALSE(p.GetGameObject().ActiveSelf());
    clock.AdvanceSeconds(5.0);
    EXPECT_EQ(pool.Pushes, 1);  // an object in the pool has no fixed steps
}

TEST_F(PoolableTest, ALifetimeOfZeroEndsAtTheFirstFixedStep) {
    HandOut(PoolObjectType::Time, 0.0f);
    clock.StepFrame();  // 1/60 s: no whole fixed step yet
    EXPECT_EQ(pool.Pushes, 0);
    // Two frames make about 0.033 s, enough for one fixed step of 0.02 s.
    clock.StepFrame();
    EXPECT_EQ(pool.Pushes, 1);
}

TEST_F(PoolableTest, TheCountdownFollowsTheTimeMagnification) {
    magnification = 2.0f;
    HandOut(PoolObjectType::Time, 1.0f);
    // At double speed each 0.02 s step counts as 0.04 s, so a lifetime of 1 s is used up after 0.5
    // s: 0.45 s counts as 0.9, and 0.55 s as 1.1.
    clock.AdvanceSeconds(0.45);
    EXPECT_EQ(pool.Pushes, 0);
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(pool.Pushes, 1);
}

TEST_F(PoolableTest, AnObjectWithoutALifetimeOnlyCountsDownWhenAskedTo) {
    Poolable& p = HandOut(PoolObjectType::None, 0.5f);
    EXPECT_FALSE(p.IsCountingDown());
    p.SetTime(0.1f);  // no effect on this kind
    p.TimeScale(4.0f);
    EXPECT_FALSE(p.IsCountingDown());
    EXPECT_EQ(p.time, 0.5f);
    clock.AdvanceSeconds(2.0);
    EXPECT_EQ(pool.Pushes, 0);
    // Starts the countdown by hand with the untouched lifetime of 0.5 s, so it is still running at
    // 0.45 s and over by 0.55 s.
    p.TimeDestroy();
    clock.AdvanceSeconds(0.45);
    EXPECT_EQ(pool.Pushes, 0);
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(pool.Pushes, 1);
}

TEST_F(PoolableTest, TimeScaleRescalesTheDeadlineAndZeroHoldsIt) {
    Poolable& p = HandOut(PoolObjectType::Time, 1.0f);
    p.TimeScale(4.0f);
    // The lifetime is divided by the scale: 1 / 4 = 0.25 s.
    EXPECT_FLOAT_EQ(p.Deadline(), 0.25f);
    clock.AdvanceSeconds(0.3);
    EXPECT_EQ(pool.Pushes, 1);

    pool.Pop(p.GetGameObject());  // a new hand-out restarts from the template's lifetime
    p.TimeScale(0.0f);
    // A scale of zero gives an infinite deadline, which no amount of time reaches, so the object
    // stays out until SetTime is called.
    EXPECT_TRUE(std::isinf(p.Deadline()));
    clock.AdvanceSeconds(30.0);
    EXPECT_EQ(pool.Pushes, 1);
    p.SetTime(0.1f);  // restarts the countdown with a finite deadline
    clock.AdvanceSeconds(0.15);
    EXPECT_EQ(pool.Pushes, 2);
}

TEST_F(PoolableTest, ANegativeOrNaNTimeScaleCannotStopTheReturn) {
    Poolable& p = HandOut(PoolObjectType::Time, 0.5f);
    log::LogCapture capture;
    p.TimeScale(-1.0f);
    p.TimeScale(std::numeric_limits<float>::quiet_NaN());
    // Both bad scales are refused with a warning and the deadline stays at 0.5 s. A NaN deadline
    // would compare false with any elapsed time, and the object might never come back. SetTime is
    // stricter and throws.
    EXPECT_FLOAT_EQ(p.Deadline(), 0.5f);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[Poolable]"), 2);
    clock.AdvanceSeconds(0.6);
    EXPECT_EQ(pool.Pushes, 1);
    EXPECT_THROW(p.SetTime(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
}

TEST_F(PoolableTest, ReturningTwiceRunsTheActionOnceAndPoolsOnce) {
    Poolable& p = HandOut(PoolObjectType::None, 0.0f);
    int actions = 0;
    p.OnDestroyAction = [&] { ++actions; };
    log::LogCapture capture;
    p.Destroy();
    p.Destroy();
    PooledAssets::Destroy(&p.GetGameObject());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(pool.Pushes, 1);
    // One warning comes from the second p.Destroy(), the other from the call through the port:
    // both ways see that the object is already back.
    EXPECT_EQ(capture.Count(log::Level::Warning, "returned already"), 2);

    pool.Pop(p.GetGameObject());  // handed out again: it can be returned again
    p.OnDestroyAction = [&] { actions += 10; };
    PooledAssets::Destroy(&p.GetGameObject());  // straight through the port: no action
    EXPECT_EQ(pool.Pushes, 2);
    p.Destroy();  // already back: ignored, and the action stays for the next hand-out's return
    // Had either of the last two calls run the new action, this would read 11.
    EXPECT_EQ(actions, 1);
}

TEST_F(PoolableTest, ATimedReturnAfterAnEarlyDestroyIsNotASecondReturn) {
    // A pool that does not deactivate at once (it destroys at the end of the frame).
    PooledAssets::Bind([this](GameObject& go) {
        ++pool.Pushes;
        world.Destroy(go);
    });
    Poolable& p = HandOut(PoolObjectType::Time, 0.0f);
    // The Ref can still be asked about the object after it is gone, which the plain reference p
    // cannot.
    Ref<GameObject> ref(p.GetGameObject());
    log::LogCapture capture;
    p.Destroy();  // early: the object stays in the scene until the end of the next frame
    // 0.03 s holds one fixed step, and a lifetime of zero is over on the first. The object is
    // still active, so the timed return does happen and must be recognised as a repeat.
    clock.Step(0.03);  // that frame's fixed step still reaches it and its lifetime is over
    EXPECT_EQ(capture.Count(log::Level::Warning, "returned already"), 1);
    clock.StepFrame();
    EXPECT_EQ(pool.Pushes, 1);
    EXPECT_TRUE(ref.IsDestroyed());
}

TEST_F(PoolableTest, EveryHandOutResetsTheObject) {
    Marker& m = HandOut<Marker>(PoolObjectType::Time, 0.2f);
    EXPECT_EQ(m.Inits, 1);
    clock.AdvanceSeconds(0.1);
    pool.Push(m.GetGameObject());
    pool.Pop(m.GetGameObject());
    EXPECT_EQ(m.Inits, 2);
    // Together with the 0.1 s before the push this makes 0.25 s, more than the lifetime of 0.2 s.
    // The count of 1 is the test's own push, so the earlier time was not carried over.
    clock.AdvanceSeconds(0.15);  // the countdown started again from zero
    EXPECT_EQ(pool.Pushes, 1);
    clock.AdvanceSeconds(0.1);
    EXPECT_EQ(pool.Pushes, 2);
}

TEST_F(PoolableTest, CopiesOfATemplateKeepItsKindAndLifetime) {
    GameObject& templ = world.CreateGameObject("Template");
    templ.SetActive(false);
    auto& p = templ.AddComponent<Marker>();
    p.poolObjectType = PoolObjectType::Time;
    p.time = 0.75f;
    p.OnDestroyAction = [] {};
    GameObject& copy = world.Instantiate(templ);
    auto* c = copy.GetComponent<Marker>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->poolObjectType, PoolObjectType::Time);
    EXPECT_EQ(c->time, 0.75f);
    // The kind and the lifetime are copied, but the action belongs to the one object it was set
    // on.
    EXPECT_FALSE(static_cast<bool>(c->OnDestroyAction));
}

TEST_F(PoolableTest, UnboundTheObjectIsDestroyedOutright) {
    PooledAssets::Bind({});
    Poolable& p = HandOut(PoolObjectType::None, 0.0f);
    GameObject& plain = world.CreateGameObject("Plain");
    Ref<GameObject> pooled(p.GetGameObject());
    Ref<GameObject> other(plain);
    PooledAssets::Destroy(nullptr);
    PooledAssets::Destroy(&plain);
    PooledAssets::Destroy(&plain);  // asked twice: destroyed once
    p.Destroy();
    // Destruction takes effect as the frame runs, so the references are checked only after it.
    clock.StepFrame();
    EXPECT_TRUE(pooled.IsDestroyed());
    EXPECT_TRUE(other.IsDestroyed());
    EXPECT_EQ(pool.Pushes, 0);
}

TEST(PoolObjectTypeTest, NamesAndValues) {
    EXPECT_EQ(static_cast<int32_t>(PoolObjectType::None), 0);
    EXPECT_EQ(static_cast<int32_t>(PoolObjectType::Time), 1);
    EXPECT_EQ(PoolObjectTypeName(PoolObjectType::Time), "Time");
    EXPECT_EQ(PoolObjectTypeFromName("None"), PoolObjectType::None);
    EXPECT_FALSE(PoolObjectTypeFromName("time").has_value());
}

class NamedSprite : public IIconSprite {
public:
    explicit NamedSprite(std::string name) : name_(std::move(name)) {}
    // The view points into name_ and is valid only as long as the sprite lives.
    std::string_view Name() const override { return name_; }

private:
    std::string name_;
};

TEST(IconAtlasTest, AnswersThroughTheBoundResolverAndNoneWhileUnbound) {
    IconAtlas::Bind({});
    EXPECT_EQ(IconAtlas::Get("Currency", "Gold"), nullptr);
    std::vector<std::string> asked;
    IconAtlas::Bind([&](std::string_view atlas, std::string_view name) -> IconSpritePtr {
        asked.push_back(std::string(atlas) + "/" + std::string(name));
        if (name == "Gold_0") return std::make_shared<NamedSprite>("Gold_0");
        return nullptr;
    });
    // The resolver's null answer comes straight back. The list below shows that each name was
    // passed on unchanged and asked for once, with no second try under another name.
    EXPECT_EQ(IconAtlas::Get("Currency", "Gold"), nullptr);
    auto sprite = IconAtlas::Get("Currency", "Gold_0");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Name(), "Gold_0");
    EXPECT_EQ(asked, (std::vector<std::string>{"Currency/Gold", "Currency/Gold_0"}));
    // The resolver refers to a local of this test, so it must be unbound before the test ends.
    IconAtlas::Bind({});
    EXPECT_EQ(IconAtlas::Get("Currency", "Gold_0"), nullptr);
}

}  // namespace
}  // namespace cb::core
