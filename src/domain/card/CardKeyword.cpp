#include "domain/card/CardKeyword.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& CardKeyword::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"CardKeyword", false};
    return root;
}

}  // namespace cb::domain
