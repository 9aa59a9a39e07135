// Lookup by code name over 5,000-row sheets: rows, cached objects, misses and configuration
// values, beside a std::map of the same codes as the baseline. The target is under 50 ns per
// lookup. Codes are visited in a scrambled order so the caches see a realistic spread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/schema/SpecTables.h"
#include "catalog/lookup/SpecLookup.h"

namespace {

using namespace cb::tables;

constexpr int kRows = 5000;

// The offset keeps each number at six digits for the indexes used here: 0 gives Card_100000 and
// 9999 gives Card_109999, so codes with one prefix all have the same length.
std::string Code(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(100000 + i);
    return s;
}

struct Fixture {
    cb::catalog::SpecLookup Lookup;
    std::vector<std::string> CardCodes;
    std::vector<std::string> CurrencyCodes;
    std::vector<std::string> Misses;
    std::map<std::string, int, std::less<>> Baseline;

    Fixture() {
        SpecRowSet rows;
        for (int i = 0; i < kRows; ++i) {
            CardRow card;
            card.Id = i + 1;
            card.CardCode = Code("Card_", i);
            rows.Card.push_back(card);
            ServerItemRow item;
            item.ItemId = static_cast<uint32_t>(i + 1);
            item.CodeName = Code("Item_", i);
            rows.ServerItem.push_back(item);
            BuffRow buff;
            buff.Id = i + 1;
            buff.CodeName = Code("Buff_", i);
            rows.Buff.push_back(buff);
            GameConfigRow config;
            config.Key = Code("Config_", i);
            config.Value = std::to_string(i);
            rows.GameConfig.push_back(config);
        }
        // The row set is moved from here, so the loop below makes the codes again from their
        // indexes.
        Lookup.Build(SpecTables::Build(std::move(rows)));
        // A fixed scramble (multiplicative step coprime to the row count).
        for (int i = 0; i < kRows; ++i) {
            // Successive values are 0, 2749, 498, 3247 and so on. Since 2749 shares no factor with
            // 5000, each row comes up exactly once before the order repeats.
            const int at = static_cast<int>((static_cast<int64_t>(i) * 2749) % kRows);
            CardCodes.push_back(Code("Card_", at));
            CurrencyCodes.push_back(Code("Item_", at));
            // Starts right after the last card, from Card_105000 to Card_109999, so a miss has the
            // prefix and length of a held code and differs only in its digits.
            Misses.push_back(Code("Card_", kRows + at));
            Baseline.emplace(Code("Card_", i), i);
        }
        for (const auto& code : CardCodes) Lookup.CardObject(code);  // warm the object slots
    }
};

// Built on the first call and then shared, so objects cached by one benchmark stay cached for the
// next. Callers fetch it before their timed loop, which keeps the setup out of the figures.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Cycles through the codes, one call of body per iteration. The list must not be empty, because
// codes[0] is read before the index is checked.
template <class Body>
void Run(benchmark::State& state, const std::vector<std::string>& codes, Body body) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(body(codes[i]));
        // Wrapping by comparison spares the timed loop a division.
        if (++i == codes.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RowByCode(benchmark::State& state) {
    auto& f = Shared();
    Run(state, f.CurrencyCodes, [&](const std::string& c) { return f.Lookup.Currency(c); });
}
BENCHMARK(BM_RowByCode);

void BM_CachedCardObject(benchmark::State& state) {
    auto& f = Shared();
    Run(state, f.CardCodes, [&](const std::string& c) { return f.Lookup.CardObject(c).get(); });
}
BENCHMARK(BM_CachedCardObject);

void BM_UnknownCode(benchmark::State& state) {
    auto& f = Shared();
    Run(state, f.Misses, [&](const std::string& c) { return f.Lookup.CardObject(c).get(); });
}
BENCHMARK(BM_UnknownCode);

void BM_CachedCurrencyObject(benchmark::State& state) {
    auto& f = Shared();
    // The fixture warms only card objects, so the currency objects are requested once here,
    // untimed.
    for (const auto& c : f.CurrencyCodes) f.Lookup.CurrencyObject(c);
    Run(state, f.CurrencyCodes, [&](const std::string& c) { return f.Lookup.CurrencyObject(c).get(); });
}
BENCHMARK(BM_CachedCurrencyObject);

void BM_ConfigInt(benchmark::State& state) {
    auto& f = Shared();
    std::vector<std::string> keys;
    // Dropping the five characters of "Card_" leaves the number: Card_102749 becomes
    // Config_102749, whose stored value is 2749. The keys are built up front so that joining
    // strings is not timed.
    for (const auto& c : f.CardCodes) keys.push_back("Config_" + c.substr(5));
    Run(state, keys, [&](const std::string& k) { return f.Lookup.ConfigInt(k, -1); });
}
BENCHMARK(BM_ConfigInt);

void BM_BaselineStdMap(benchmark::State& state) {
    auto& f = Shared();
    Run(state, f.CardCodes, [&](const std::string& c) { return f.Baseline.find(c) != f.Baseline.end(); });
}
BENCHMARK(BM_BaselineStdMap);

void BM_Build5000RowSheets(benchmark::State& state) {
    SpecRowSet rows;
    for (int i = 0; i < kRows; ++i) {
        CardRow card;
        card.Id = i + 1;
        card.CardCode = Code("Card_", i);
        rows.Card.push_back(card);
    }
    // Made once outside the loop, so only the lookup's own Build over finished tables is timed.
    const auto tables = SpecTables::Build(std::move(rows));
    cb::catalog::SpecLookup lookup;
    for (auto _ : state) {
        lookup.Build(tables);
        benchmark::DoNotOptimize(lookup.Tables().get());
    }
    // Counts rows, not builds: one iteration adds 5000 items, so the reported rate is card rows
    // per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Build5000RowSheets);

}  // namespace
