/*
 * Keeps graph kinds in a sorted map under the name each one reports, for lookup by name.
 */
#include "domain/graph/model/GraphKind.h"

namespace cb::domain {

void GraphKindRegistry::Add(std::unique_ptr<IGraphKind> kind) {
    if (!kind) return;
    std::string name(kind->Name());
    // Replacing a kind destroys the old one, so pointers Find gave for it end here.
    kinds_[std::move(name)] = std::move(kind);
}

const IGraphKind* GraphKindRegistry::Find(std::string_view name) const {
    auto it = kinds_.find(name);
    return it == kinds_.end() ? nullptr : it->second.get();
}

std::string GraphKindRegistry::Names() const {
    std::string out;
    for (const auto& [name, kind] : kinds_) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace cb::domain
