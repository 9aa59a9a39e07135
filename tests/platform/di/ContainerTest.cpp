/*
 * Exercises a container that hands out objects by type: child scopes that fall back to their
 * parent, factories that run on first use, build callbacks, and injection into the components of
 * an object tree. An injection function is given the container that does the injecting, so the
 * scope rules of the first test also decide which clock a component receives in the last one.
 */
#include <gtest/gtest.h>

#include "platform/di/Container.h"
#include "platform/engine/World.h"

namespace cb::platform::di {
namespace {

struct IClock {
    virtual ~IClock() = default;
    virtual int Now() const = 0;
};
struct FixedClock final : IClock {
    explicit FixedClock(int t) : t(t) {}
    int t;
    int Now() const override { return t; }
};
struct Service {
    explicit Service(IClock& clock) : clock(clock) { ++made; }
    IClock& clock;
    // Shared by all tests in the program, so a test that checks it sets it to zero first.
    static inline int made = 0;
};

class Needy final : public engine::Component {
public:
    // Stays null until an injection runs, which lets a test tell a reached component from a missed
    // one.
    IClock* clock = nullptr;
    void Construct(IClock& c) { clock = &c; }
};
// No injection is registered for this type, so Inject answers false for it.
class Other final : public engine::Component {};

TEST(ContainerTest, ChildScopesResolveTheirOwnFirstThenTheParents) {
    // Registered by reference and still owned by the test, so the clocks are declared before the
    // container in order to outlive it.
    FixedClock rootClock{1}, sceneClock{2};
    Container root;
    root.RegisterInstance<IClock>(rootClock);
    // Handed over as a unique_ptr, so the container owns this one.
    root.RegisterInstance<Service, Service>(std::make_unique<Service>(rootClock));
    auto scene = root.CreateChild();
    EXPECT_EQ(scene->Resolve<IClock>().Now(), 1);
    auto other = root.CreateChild();
    // The child's clock hides the parent's for lookups that start in the child; the root still
    // answers 1.
    other->RegisterInstance<IClock>(sceneClock);
    EXPECT_EQ(other->Resolve<IClock>().Now(), 2);
    EXPECT_EQ(root.Resolve<IClock>().Now(), 1);
    EXPECT_EQ(&other->Resolve<Service>(), &root.Resolve<Service>());
    EXPECT_EQ(root.TryResolve<Needy>(), nullptr);
    EXPECT_THROW(root.Resolve<Needy>(), ResolveError);
    // A second registration of a type in the same scope is refused, while the child above could
    // register its own.
    EXPECT_THROW(root.RegisterInstance<IClock>(sceneClock), ResolveError);
}

TEST(ContainerTest, AFactoryRunsOnceOnFirstResolveAndACycleIsAnError) {
    Service::made = 0;
    FixedClock clock{5};
    Container root;
    root.RegisterInstance<IClock>(clock);
    root.RegisterFactory<Service>([](Container& c) { return std::make_unique<Service>(c.Resolve<IClock>()); });
    EXPECT_EQ(Service::made, 0);
    Service& a = root.Resolve<Service>();
    // The child scope is gone at the end of this statement, yet b stays valid, because the object
    // belongs to the root, where the factory is registered.
    Service& b = root.CreateChild()->Resolve<Service>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Service::made, 1);
    EXPECT_EQ(a.clock.Now(), 5);

    struct Loop {};
    Container cyclic;
    cyclic.RegisterFactory<Loop>([](Container& c) {
        // Asks for the type while it is still being made. Unless the container noticed this, the
        // factory would call itself without end.
        c.Resolve<Loop>();
        return std::make_unique<Loop>();
    });
    EXPECT_THROW(cyclic.Resolve<Loop>(), ResolveError);
}

TEST(ContainerTest, BuildCallbacksRunOnceInOrder) {
    Container root;
    std::vector<int> calls;
    root.RegisterBuildCallback([&](Container&) { calls.push_back(1); });
    root.RegisterBuildCallback([&](Container&) { calls.push_back(2); });
    root.Build();
    root.Build();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(root.IsBuilt());
}

TEST(ContainerTest, InjectionRunsByEachComponentsOwnKindAcrossTheTree) {
    engine::World world;
    FixedClock rootClock{1}, sceneClock{2};
    Container root;
    root.RegisterInstance<IClock>(rootClock);
    root.RegisterInjection<Needy>([](Needy& n, Container& c) { n.Construct(c.Resolve<IClock>()); });
    auto scene = root.CreateChild();
    scene->RegisterInstance<IClock>(sceneClock);

    engine::GameObject& top = world.CreateGameObject("Top");
    Needy& a = top.AddComponent<Needy>();
    // Not counted by the injection below: the 2 comes from the Needy on the parent and the one on
    // the child.
    top.AddComponent<Other>();
    engine::GameObject& child = world.CreateGameObject("Child", &top);
    // Injection must also reach objects that are inactive.
    child.SetActive(false);
    Needy& b = child.AddComponent<Needy>();
    // Injected with the resolver of the scope that injects: the scene's clock.
    EXPECT_EQ(scene->InjectGameObject(top), 2);
    ASSERT_NE(a.clock, nullptr);
    EXPECT_EQ(a.clock->Now(), 2);
    EXPECT_EQ(b.clock->Now(), 2);
    // A component outside any object can be injected too. The root has only its own clock to
    // offer, hence 1 and not 2.
    Needy plain;
    EXPECT_TRUE(root.Inject(plain));
    EXPECT_EQ(plain.clock->Now(), 1);
    Other nothing;
    EXPECT_FALSE(root.Inject(nothing));
}

}  // namespace
}  // namespace cb::platform::di
