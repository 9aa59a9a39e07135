#pragma once
// Reading arbitrary bytes as the inventory journal must never crash: either it is refused, or
// the entry it reads survives a write and read round trip unchanged.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/Quiet.h"
#include "services/ledger/InventoryJournal.h"

namespace cb::fuzz::inventory_journal {

inline int FuzzOne(const uint8_t* data, size_t size) {
    const ::cb::fuzz::QuietScope quiet;
    using cb::services::InventoryJournal;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entry = InventoryJournal::Parse(text);
    if (entry) {
        const auto again = InventoryJournal::Parse(InventoryJournal::Serialize(*entry));
        if (!again || !(*again == *entry)) std::abort();
    }
    return 0;
}

}  // namespace cb::fuzz::inventory_journal
