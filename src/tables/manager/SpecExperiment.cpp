/*
 * Renders an experiment identity as text and folds it into a hash; both draw on the same three
 * members that equality compares.
 */
#include "tables/manager/SpecExperiment.h"

namespace cb::tables {

std::string SpecExperiment::ToString() const {
    return "SpecExperiment(Key=" + Key + ", Variant=" + Variant + ", Version=" + std::to_string(Version) + ")";
}

std::size_t SpecExperiment::Hash() const {
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (unsigned char c : Key) mix(c);
    mix(0);  // separator: ("ab","c") and ("a","bc") hash apart
    for (unsigned char c : Variant) mix(c);
    mix(0);
    // Shifts feed the low byte first whatever the machine's byte order: version 258 mixes in 2, 1,
    // 0, 0.
    const auto v = static_cast<uint32_t>(Version);
    for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(v >> (8 * i)));
    return static_cast<std::size_t>(h);
}

}  // namespace cb::tables
