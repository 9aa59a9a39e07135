/*
 * Maintains the object tree: who owns each object, its place among its siblings, and its
 * components. A root sits in its scene's list and any other object in its parent's, so moving an
 * object means transferring one unique_ptr between lists. Changes to activity, parent or
 * components finish by asking the World to reconcile, after the links and flags are already in
 * their new state.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace cb::platform::engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform_ = transform.get();
    // The Transform takes slot 0 and transform_ is a plain alias to it; the destructor pops from
    // the back, so it outlives the other components.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children go first, then the components (the Transform last).
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::ActiveInHierarchy() const {
    // One inactive ancestor is enough: an object whose own flag is true still reports false under
    // a parent that is switched off.
    for (const GameObject* go = this; go; go = go->parent_)
        if (!go->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->Reconcile(*this);
}

GameObject& GameObject::Root() {
    GameObject* go = this;
    while (go->parent_) go = go->parent_;
    return *go;
}

Scene& GameObject::GetScene() const {
    // Only roots carry scene_, so the answer comes from the top of the parent chain.
    const GameObject* go = this;
    while (go->parent_) go = go->parent_;
    return *go->scene_;
}

bool GameObject::IsPersistent() const { return GetScene().IsPersistent(); }

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    // Starts at the parent, so an object is not a child of itself; SetParent tests that case
    // separately.
    for (const GameObject* go = parent_; go; go = go->parent_)
        if (go == &ancestor) return true;
    return false;
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

namespace {
template <class Vec>
int IndexIn(const Vec& list, const GameObject* go) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return -1;
}
}  // namespace

int GameObject::SiblingIndex() const {
    return parent_ ? IndexIn(parent_->children_, this) : IndexIn(GetScene().roots_, this);
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : GetScene().roots_;
    const int from = IndexIn(list, this);
    const int last = static_cast<int>(list.size()) - 1;
    // Out-of-range indexes are clamped: in a list of four, 9 becomes 3 and -1 becomes 0.
    const int to = std::clamp(index, 0, last);
    if (from < 0 || from == to) return;
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The index is the final position, counted after the removal: moving A to 2 in A B C D leaves
    // B C D, then gives B C A D.
    list.insert(list.begin() + to, std::move(owned));
}

// Hands ownership to the caller with both links cleared; dropping the result would free the object
// and its subtree.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int at = IndexIn(list, this);
    std::unique_ptr<GameObject> owned = std::move(list[static_cast<size_t>(at)]);
    list.erase(list.begin() + at);
    parent_ = nullptr;
    scene_ = nullptr;
    return owned;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->IsChildOf(*this)))
        throw std::logic_error("GameObject::SetParent: a parent inside the object's own subtree");
    if (parent && parent->world_ != world_) throw std::logic_error("GameObject::SetParent: a parent of another world");
    // Read before detaching, because afterwards the object has neither a parent nor a scene to
    // find it through.
    Scene& scene = GetScene();
    auto owned = DetachFromOwner();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    transform_->OnParentChanged();
    world_->Reconcile(*this);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    transform->owner_ = this;
    transform->localPosition_ = transform_->localPosition_;
    transform->localEulerAngles_ = transform_->localEulerAngles_;
    transform->localScale_ = transform_->localScale_;
    for (auto& c : components_)
        if (c.get() == transform_) {
            // The raw pointer is taken before the move empties transform; the assignment then
            // frees the old Transform, so its local values had to be copied earlier.
            Transform* t = transform.get();
            c = std::move(transform);
            transform_ = t;
            break;
        }
    transform_->OnParentChanged();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->ReconcileComponent(c);
}

}  // namespace cb::platform::engine
