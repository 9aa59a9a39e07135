#pragma once
// The identity of a table variant served for an experiment: key, variant name and version.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cb::tables {

struct SpecExperiment {
    std::string Key;
    std::string Variant;
    int32_t Version = 0;

    // A key, a variant and a version above 0; the default value is not valid.
    bool IsValid() const { return !Key.empty() && !Variant.empty() && Version > 0; }
    // "SpecExperiment(Key={0}, Variant={1}, Version={2})"
    std::string ToString() const;
    // Combines the three members (FNV-1a; stable across runs and builds).
    std::size_t Hash() const;

    friend bool operator==(const SpecExperiment&, const SpecExperiment&) = default;
};

struct SpecExperimentHash {
    std::size_t operator()(const SpecExperiment& e) const { return e.Hash(); }
};

}  // namespace cb::tables
