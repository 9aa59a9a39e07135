#pragma once
// The read-only definition of one currency over its "ServerItem" row: code, localized name
// and description, icon, grade and refill rule. Balances and refill arithmetic belong to the
// currency record; rules compare currencies by code, never by object identity.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tables/schema/SheetRecords.h"
#include "text/tokens/CurrencyValue.h"
#include "text/tokens/Grade.h"
#include "text/tokens/IconRef.h"
#include "profile/currency/CurrencyUseType.h"

namespace cb::profile {

// Looks a text up in the player's language: the text of the key, or the fallback when the
// language table has none (the localization facade's LocalizeOrValue).
using TextResolver = std::function<std::string(std::string_view key, std::string_view fallback)>;

class Currency {
public:
    static constexpr std::string_view SpecTableName = "ServerItem";

    // A resolver that is empty shows the row's own texts.
    Currency(cb::tables::ServerItemRow row, TextResolver resolver);

    uint32_t ID() const { return row_.ItemId; }
    const tables::TableText& CodeName() const { return row_.CodeName; }
    // The localized "ServerItem.<code>.Name", else the row's Name.
    std::string DisplayName() const;
    // The localized "ServerItem.<code>.Description", else the row's Description; every
    // backslash followed by "n" becomes a line break.
    std::string Description() const;
    // The sprite of the "Currency" atlas named by IconKey, or by the code when IconKey is empty.
    text::IconRef Icon() const;
    text::Grade Grade() const { return row_.Grade; }
    CurrencyUseType UseType() const { return row_.UseType; }
    bool IsInventoryView() const { return row_.IsInventoryView; }
    int32_t ResetCharge() const { return row_.ResetCharge; }
    int32_t ChargeMinute() const { return row_.ChargeMinute; }
    int32_t ChargeCountMax() const { return row_.ChargeCountMax; }
    // The first element of InitCount, 0 when the list is empty.
    int32_t ChargeCountInit() const { return row_.InitCount.empty() ? 0 : row_.InitCount.front(); }

    const cb::tables::ServerItemRow& Row() const { return row_; }

private:
    std::string Resolve(const std::optional<std::string>& key, const std::string& fallback) const;

    cb::tables::ServerItemRow row_;
    TextResolver resolver_;
    // Built on first use.
    mutable std::optional<std::optional<std::string>> nameKey_;
    mutable std::optional<std::optional<std::string>> descriptionKey_;
};

// A currency amount of that currency; the code is empty when no currency is given.
text::CurrencyValue CurrencyValueOf(const Currency* currency, int32_t amount);

}  // namespace cb::profile
