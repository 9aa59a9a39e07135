/*
 * Maps scene addresses to builder functions, refusing empty builders and duplicate addresses at
 * registration so that lookups need not handle either.
 */
#include "platform/engine/SceneRegistry.h"

#include <stdexcept>

namespace cb::platform::engine {

void SceneRegistry::Register(std::string address, Builder builder) {
    if (!builder) throw std::invalid_argument("SceneRegistry::Register: empty builder");
    if (builders_.count(address)) throw std::logic_error("SceneRegistry::Register: address already registered: " + address);
    builders_.emplace(std::move(address), std::move(builder));
}

bool SceneRegistry::Contains(std::string_view address) const { return builders_.find(address) != builders_.end(); }

// Map entries do not move when others are added and this class removes none, so the pointer stays
// valid as long as the registry.
const SceneRegistry::Builder* SceneRegistry::Find(std::string_view address) const {
    auto it = builders_.find(address);
    return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Addresses() const {
    std::vector<std::string> out;
    for (const auto& [address, builder] : builders_) out.push_back(address);
    return out;
}

}  // namespace cb::platform::engine
