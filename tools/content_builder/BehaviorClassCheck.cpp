#include "BehaviorClassCheck.h"

#include "domain/buff/BuffBehaviorRegistration.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::content {
namespace {

struct CheckedColumn {
    std::string_view Sheet;
    std::string_view Column;
    std::string_view Root;
    bool Single;
};

constexpr CheckedColumn kChecked[] = {
    {"Buff", "Behavior", "BuffBehavior", true},
};

}  // namespace

const tables::BehaviorTypeRegistry& BehaviorClassCheck::GameRegistry() {
    static tables::BehaviorTypeRegistry registry;
    static const bool registered = domain::RegisterBuffBehaviors(registry);
    (void)registered;
    return registry;
}

std::optional<std::string> BehaviorClassCheck::Check(std::string_view sheet, std::string_view column, std::string_view text) {
    for (const auto& checked : kChecked) {
        if (checked.Sheet != sheet || checked.Column != column) continue;
        if (text.empty()) return std::nullopt;
        const auto& registry = GameRegistry();
        const tables::BehaviorRootInfo* root = registry.RootNamed(checked.Root);
        if (root == nullptr) return "the behaviour root " + std::string(checked.Root) + " is not registered";
        const tables::BehaviorDeclaredType declared{root, nullptr};
        std::string error;
        if (checked.Single) {
            tables::BehaviorJsonContract::TryDeserializeObject(text, declared, registry, error);
        } else {
            tables::BehaviorJsonContract::TryDeserializeObjectList(text, declared, registry, error);
        }
        if (!error.empty()) return "the behaviour does not read as a registered " + std::string(checked.Root) + " class: " + error;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace cb::content
