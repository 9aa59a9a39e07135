#pragma once
// The ledger's view of the loaded tables: a currency by code or by its server item id (the
// first ServerItem row of that id), and the fragment currency a buddy obtain turns into. While
// no tables are loaded nothing resolves.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::profile {
class Currency;
}

namespace cb::services {

struct BuddyFragments {
    const profile::Currency* Currency = nullptr;
    int64_t Amount = 0;
};

class LedgerCurrencies {
public:
    static const profile::Currency* ByCode(std::string_view code);
    static const profile::Currency* ByItemId(int32_t itemId);
    // The fragments a buddy obtain of the given value grants, or none for an unknown buddy or
    // fragment currency.
    static std::optional<BuddyFragments> FragmentsOf(std::string_view buddyCode, int32_t value);
};

}  // namespace cb::services
