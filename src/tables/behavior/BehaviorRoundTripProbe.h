#pragma once
// Developer self-test of the behaviour JSON contract, run by hand in a game whose tables are
// loaded: every registered class must be creatable from its "$type" alone and write and read back
// unchanged, and every non-empty behaviour cell of the loaded buff, card ability and relic tables
// must survive a read and a write. It reports by log lines and changes nothing.
//
// The roots and plain classes of the cells are found in the registry by name ("BuffBehavior",
// "CardBehavior", "CardKeyword", "CardUseCondition", "RelicsBehavior", "RelicsBhDamageModifier"),
// so the domain targets that own them need not be linked here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::tables {

struct SpecTables;

// The class sweep's result. Failures holds at most MaxFailures texts; the counts go on.
struct BehaviorProbeResult {
    static constexpr std::size_t MaxFailures = 50;

    int32_t Ok = 0;
    int32_t AotFail = 0;
    int32_t Mismatch = 0;
    std::vector<std::string> Failures;

    bool Passed() const { return AotFail == 0 && Mismatch == 0; }
    std::string Headline() const;
    void AddFailure(std::string text);
};

// The tally of one table probe; the failure list is unbounded.
struct BehaviorTableProbeResult {
    int32_t Rows = 0;
    int32_t Ok = 0;
    int32_t Fail = 0;
    std::vector<std::string> Failures;
    bool Loaded = false;  // false: the tables were not loaded and nothing was probed
};

class BehaviorRoundTripProbe {
public:
    // The class sweep (logged), then the relic, buff and card probes. tables: the loaded tables,
    // nullptr when none are loaded.
    static void RunAll(const BehaviorTypeRegistry& registry, const SpecTables* tables);
    static BehaviorProbeResult RunTypeUniverseSweep(const BehaviorTypeRegistry& registry);
    static BehaviorProbeResult RunTypeUniverseSweepLogged(const BehaviorTypeRegistry& registry);
    // The root of a registered class; nullptr when the class has none in this registry.
    static const BehaviorRootInfo* RootOf(const BehaviorClassInfo& info, const BehaviorTypeRegistry& registry);

    // One round-trip test: read text as the declared type (one object, or a list when asList),
    // write it, compare as JSON documents. True when equal; false with error set when reading or
    // writing failed, false with error empty for a mismatch.
    static bool RoundTrip(std::string_view text, const BehaviorDeclaredType& declared, bool asList,
                          const BehaviorTypeRegistry& registry, std::string& error);
};

// The table probes. Probe tests one cell under a label and counts it into the tally.
class BuffJsonProbe {
public:
    static BehaviorTableProbeResult RunRoundTrip(const SpecTables* tables, const BehaviorTypeRegistry& registry);
    static void Probe(std::string_view cell, const std::string& codeName, const BehaviorTypeRegistry& registry,
                      BehaviorTableProbeResult& tally);
};

class CardJsonProbe {
public:
    static BehaviorTableProbeResult RunRoundTrip(const SpecTables* tables, const BehaviorTypeRegistry& registry);
    // rootName: "CardBehavior", "CardKeyword" or "CardUseCondition".
    static void Probe(std::string_view cell, std::string_view rootName, const std::string& label,
                      const BehaviorTypeRegistry& registry, BehaviorTableProbeResult& tally);
};

class RelicsJsonProbe {
public:
    static BehaviorTableProbeResult RunRoundTrip(const SpecTables* tables, const BehaviorTypeRegistry& registry);
    // typeName: "RelicsBehavior", or "RelicsBhDamageModifier" for the damage-modifier cell.
    static void Probe(std::string_view cell, std::string_view typeName, const std::string& label,
                      const BehaviorTypeRegistry& registry, BehaviorTableProbeResult& tally);
};

}  // namespace cb::tables
