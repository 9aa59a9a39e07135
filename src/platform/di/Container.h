#pragma once
// One dependency-injection scope: registrations by service type, resolution through the parent
// chain, build callbacks and per-type Construct injection. Main thread only.
//
//   di::Container root;
//   root.RegisterInstance<IPoolService>(pools);               // not owned
//   root.RegisterFactory<ISoundService>([](di::Container& c) { return std::make_unique<Sound>(c.Resolve<IPool>()); });
//   root.RegisterInjection<Popup>([](Popup& p, di::Container& c) { p.Construct(c.Resolve<IUIService>()); });
//   auto scene = root.CreateChild();                           // a scene's scope
//   scene->InjectGameObject(instance);                         // every component of the tree

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"

namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::platform::di {

// A service that no scope of the chain registers, a registration twice, or a factory cycle.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Container {
public:
    Container() = default;
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // A child scope: it resolves its own registrations first, then this scope's. It must not
    // outlive this scope.
    std::unique_ptr<Container> CreateChild();
    Container* Parent() const { return parent_; }

    template <class T>
    void RegisterInstance(T& instance) {
        Add(typeid(T), Entry{&instance, nullptr, nullptr});
    }
    template <class T, class Impl>
    void RegisterInstance(std::unique_ptr<Impl> instance) {
        T* service = instance.get();
        std::shared_ptr<void> owned(std::move(instance));
        Add(typeid(T), Entry{service, std::move(owned), nullptr});
    }
    // The factory runs once, on the first resolve in this scope; the scope owns what it makes.
    template <class T>
    void RegisterFactory(std::function<std::unique_ptr<T>(Container&)> factory) {
        Add(typeid(T), Entry{nullptr, nullptr, [f = std::move(factory)](Container& c) -> std::pair<void*, std::shared_ptr<void>> {
                                 std::unique_ptr<T> made = f(c);
                                 T* raw = made.get();
                                 return {raw, std::shared_ptr<void>(std::move(made))};
                             }});
    }

    template <class T>
    T* TryResolve() {
        return static_cast<T*>(Find(typeid(T)));
    }
    template <class T>
    T& Resolve() {
        if (T* found = TryResolve<T>()) return *found;
        throw ResolveError(std::string("[Container] Nothing registered for ") + typeid(T).name());
    }
    bool IsRegistered(const std::type_info& type) const;

    // Runs once, in registration order, on Build.
    void RegisterBuildCallback(std::function<void(Container&)> callback) { buildCallbacks_.push_back(std::move(callback)); }
    // Runs the build callbacks (the first call only).
    void Build();
    bool IsBuilt() const { return built_; }

    // What an object of kind T is given when it is made; child scopes inherit it.
    template <class T>
    void RegisterInjection(std::function<void(T&, Container&)> inject) {
        if constexpr (std::is_base_of_v<engine::Component, T>)
            componentInjections_[typeid(T)] = [f = inject](engine::Component& component, Container& c) { f(static_cast<T&>(component), c); };
        injections_[typeid(T)] = [f = std::move(inject)](void* object, Container& c) { f(*static_cast<T*>(object), c); };
    }
    // Injects object by its own kind (T is that kind); false when no injection is registered.
    template <class T>
    bool Inject(T& object) {
        return InjectAs(typeid(T), &object);
    }
    // Injects every component of go and its children (inactive ones too), each by its own
    // kind, parents first; the number of components injected.
    int InjectGameObject(engine::GameObject& go);

private:
    struct Entry {
        void* instance = nullptr;
        std::shared_ptr<void> owned;
        std::function<std::pair<void*, std::shared_ptr<void>>(Container&)> factory;
        bool resolving = false;
    };
    using Injection = std::function<void(void*, Container&)>;
    using ComponentInjection = std::function<void(engine::Component&, Container&)>;

    void Add(std::type_index type, Entry entry);
    void* Find(std::type_index type);
    const Injection* FindInjection(std::type_index type) const;
    bool InjectAs(std::type_index type, void* object);
    int InjectTree(engine::GameObject& go);

    Container* parent_ = nullptr;
    std::map<std::type_index, Entry> entries_;
    std::vector<std::type_index> order_;  // registration order, for teardown in reverse
    std::map<std::type_index, Injection> injections_;
    std::map<std::type_index, ComponentInjection> componentInjections_;
    std::vector<std::function<void(Container&)>> buildCallbacks_;
    bool built_ = false;
};

}  // namespace cb::platform::di
