/*
 * Gives access to the stat definitions through a replaceable source and never returns null, so
 * callers can iterate without a check.
 */
#include "domain/creature/StatCatalog.h"

#include <utility>

namespace cb::domain {

std::shared_ptr<const StatCatalog::List> StatCatalog::AllStatDefs() {
    static const auto empty = std::make_shared<const List>();
    const Source& source = Point::Get();
    if (!source) return empty;
    auto list = source();
    return list ? list : empty;
}

void StatCatalog::Bind(Source source) { Point::Bind(std::move(source)); }

void StatCatalog::BindList(std::shared_ptr<const List> list) {
    if (!list) {
        Bind({});
        return;
    }
    // The lambda shares ownership, keeping the list alive while it is bound.
    Bind([list = std::move(list)] { return list; });
}

}  // namespace cb::domain
