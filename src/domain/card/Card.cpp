#include "domain/card/Card.h"

#include <utility>

namespace cb::domain {

Card::Card(cb::tables::Card row)
    : row_(std::move(row)), category_(row_.CardCategory), limitCount_(row_.LimitCount) {}

}  // namespace cb::domain
