#pragma once
// A loaded scene: its address and its root objects in order. The World owns the scenes; the
// persistent scene ("DontDestroyOnLoad") holds the objects that survive single-mode loads.

#include <memory>
#include <string>
#include <vector>

namespace cb::platform::engine {

class GameObject;

class Scene {
public:
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    Scene(std::string address, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Address() const { return address_; }
    bool IsPersistent() const { return persistent_; }
    bool IsLoaded() const { return loaded_; }
    int RootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* Root(int index) const;
    std::vector<GameObject*> Roots() const;

private:
    friend class World;
    friend class GameObject;

    std::string address_;
    bool persistent_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace cb::platform::engine
