#pragma once
// One Currency object per code: created from its row on first request and kept until the
// tables are reloaded (Clear). The table lookup owns one and serves CurrencyObject from it.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "profile/currency/Currency.h"
#include "profile/currency/ICurrencyRowSource.h"

namespace cb::profile {

class CurrencyCache {
public:
    // The source must outlive the cache (or the next Clear with a new source).
    CurrencyCache(const ICurrencyRowSource* rows, TextResolver resolver);

    // The currency of the code; null for an empty code or one that names no row.
    std::shared_ptr<const Currency> CurrencyObject(std::string_view code);
    // Forgets every object; the next request builds from the (new) rows.
    void Clear();
    void Clear(const ICurrencyRowSource* rows);

private:
    const ICurrencyRowSource* rows_;
    TextResolver resolver_;
    std::map<std::string, std::shared_ptr<const Currency>, std::less<>> objects_;
};

}  // namespace cb::profile
