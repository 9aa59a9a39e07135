#include "profile/currency/CurrencyCache.h"

namespace cb::profile {

CurrencyCache::CurrencyCache(const ICurrencyRowSource* rows, TextResolver resolver)
    : rows_(rows), resolver_(std::move(resolver)) {}

std::shared_ptr<const Currency> CurrencyCache::CurrencyObject(std::string_view code) {
    if (code.empty() || rows_ == nullptr) return nullptr;
    const auto found = objects_.find(code);
    if (found != objects_.end()) return found->second;
    const auto* row = rows_->FindServerItem(code);
    if (row == nullptr) return nullptr;
    auto currency = std::make_shared<const Currency>(*row, resolver_);
    objects_.emplace(std::string(code), currency);
    return currency;
}

void CurrencyCache::Clear() { objects_.clear(); }

void CurrencyCache::Clear(const ICurrencyRowSource* rows) {
    objects_.clear();
    rows_ = rows;
}

}  // namespace cb::profile
