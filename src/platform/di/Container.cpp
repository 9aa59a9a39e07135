/*
 * Finds services and injections by walking from a scope up through its parents until one has the
 * type. What a factory makes is kept in the entry that registered it, so child scopes share it.
 * Injection searches the same way but hands its callback the scope that was asked, so the object
 * can receive a child's own services.
 */
#include "platform/di/Container.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace cb::platform::di {

Container::~Container() {
    // What the scope made goes in the reverse order of registration.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) entries_[*it].owned.reset();
}

std::unique_ptr<Container> Container::CreateChild() {
    auto child = std::make_unique<Container>();
    child->parent_ = this;
    return child;
}

// Only this scope is checked, so a child may register a type its parent also has, and then hides
// it.
void Container::Add(std::type_index type, Entry entry) {
    if (entries_.count(type)) throw ResolveError(std::string("[Container] Registered twice: ") + type.name());
    entries_.emplace(type, std::move(entry));
    order_.push_back(type);
}

bool Container::IsRegistered(const std::type_info& type) const {
    for (const Container* c = this; c; c = c->parent_)
        if (c->entries_.count(type)) return true;
    return false;
}

void* Container::Find(std::type_index type) {
    for (Container* c = this; c; c = c->parent_) {
        const auto it = c->entries_.find(type);
        if (it == c->entries_.end()) continue;
        Entry& e = it->second;
        if (!e.instance && e.factory) {
            // A factory for A that needs B, whose factory needs A, comes back here with resolving
            // still set and throws instead of recursing forever.
            if (e.resolving) throw ResolveError(std::string("[Container] A factory needs itself: ") + type.name());
            e.resolving = true;
            try {
                // The factory gets the registering scope, not the asking child, so a shared
                // instance is not built from a child's shorter-lived services.
                auto [raw, owned] = e.factory(*c);
                e.instance = raw;
                e.owned = std::move(owned);
            } catch (...) {
                // Cleared so that a later resolve can retry the factory rather than report a
                // cycle.
                e.resolving = false;
                throw;
            }
            e.resolving = false;
        }
        return e.instance;
    }
    return nullptr;
}

void Container::Build() {
    if (built_) return;
    // Set before the callbacks run, so a callback that calls Build again returns at once.
    built_ = true;
    for (auto& callback : buildCallbacks_) callback(*this);
}

const Container::Injection* Container::FindInjection(std::type_index type) const {
    for (const Container* c = this; c; c = c->parent_)
        if (const auto it = c->injections_.find(type); it != c->injections_.end()) return &it->second;
    return nullptr;
}

bool Container::InjectAs(std::type_index type, void* object) {
    const Injection* injection = FindInjection(type);
    if (!injection) return false;
    (*injection)(object, *this);
    return true;
}

// A component gets only the nearest scope's injection for its exact class; one registered for a
// base class is not applied.
int Container::InjectTree(engine::GameObject& go) {
    int injected = 0;
    for (int i = 0; i < go.ComponentCount(); ++i) {
        engine::Component& c = go.ComponentAt(i);
        // The component's own kind: registrations name concrete component classes.
        for (const Container* scope = this; scope; scope = scope->parent_)
            if (const auto it = scope->componentInjections_.find(typeid(c)); it != scope->componentInjections_.end()) {
                it->second(c, *this);
                ++injected;
                break;
            }
    }
    for (int i = 0; i < go.ChildCount(); ++i) injected += InjectTree(*go.Child(i));
    return injected;
}

int Container::InjectGameObject(engine::GameObject& go) { return InjectTree(go); }

}  // namespace cb::platform::di
