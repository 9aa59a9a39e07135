#pragma once
// The scenes the World can load, by address ("Title/Title"): each address has a builder that
// creates the scene's objects. Prefab-backed scenes register a builder that instantiates them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::engine {

class Scene;
class World;

class SceneRegistry {
public:
    using Builder = std::function<void(World&, Scene&)>;

    // A second builder for the same address is a caller fault (std::logic_error).
    void Register(std::string address, Builder builder);
    bool Contains(std::string_view address) const;
    const Builder* Find(std::string_view address) const;
    std::vector<std::string> Addresses() const;

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace cb::platform::engine
