/*
 * Creates currency objects on demand and finds them again through a hash index. Slots hold
 * positions into the parallel lists codes_ and objects_, so growing rebuilds the slots and leaves
 * the objects in place. Unknown codes are not remembered and ask the row source each time.
 */
#include "profile/currency/CurrencyCache.h"

#include "tables/schema/SpecData.h"

namespace cb::profile {
namespace {
uint32_t HashOf(std::string_view code) { return static_cast<uint32_t>(cb::tables::SpecKeyHash{}(code)); }
}  // namespace

CurrencyCache::CurrencyCache(const ICurrencyRowSource* rows, TextResolver resolver)
    : rows_(rows), resolver_(std::move(resolver)) {}

// Returns the code's slot, or the free slot where it belongs. The table must not be empty, and the
// loop ends only because a free slot always remains. With 16 slots, a search starting at 15 goes
// on at (15 + 1) & 15 = 0.
CurrencyCache::Slot& CurrencyCache::Probe(std::string_view code, uint32_t hash) {
    size_t i = hash & mask_;
    while (true) {
        Slot& slot = slots_[i];
        if (slot.At == Empty) return slot;
        if (slot.Hash == hash && codes_[static_cast<size_t>(slot.At)] == code) return slot;
        i = (i + 1) & mask_;
    }
}

void CurrencyCache::Grow() {
    const size_t capacity = slots_.empty() ? 16 : slots_.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    // A new mask changes where codes land, so each one is placed again.
    for (size_t at = 0; at < codes_.size(); ++at) {
        const uint32_t hash = HashOf(codes_[at]);
        Slot& slot = Probe(codes_[at], hash);
        slot.Hash = hash;
        slot.At = static_cast<int32_t>(at);
    }
}

std::shared_ptr<const Currency> CurrencyCache::CurrencyObject(std::string_view code) {
    if (code.empty() || rows_ == nullptr) return nullptr;
    const uint32_t hash = HashOf(code);
    if (!slots_.empty()) {
        const Slot& slot = Probe(code, hash);
        if (slot.At != Empty) return objects_[static_cast<size_t>(slot.At)];
    }
    const auto* row = rows_->FindServerItem(code);
    if (row == nullptr) return nullptr;
    auto currency = std::make_shared<const Currency>(*row, resolver_);
    // The first currency gives 2 > 0 and creates 16 slots; the ninth gives 18 > 16 and doubles
    // them to 32.
    if ((codes_.size() + 1) * 2 > slots_.size()) Grow();
    // Has to follow Grow, which replaces the slots and would leave an earlier reference dangling.
    Slot& slot = Probe(code, hash);
    slot.Hash = hash;
    slot.At = static_cast<int32_t>(codes_.size());
    codes_.emplace_back(code);
    objects_.push_back(currency);
    return currency;
}

// Objects already handed out live on with their holders, so old and new objects of one code can
// exist side by side.
void CurrencyCache::Clear() {
    slots_.clear();
    mask_ = 0;
    codes_.clear();
    objects_.clear();
}

void CurrencyCache::Clear(const ICurrencyRowSource* rows) {
    Clear();
    rows_ = rows;
}

}  // namespace cb::profile
