#pragma once
// One step of a scripted draw order: the card drawn at DrawIndex (from 0) of a draw scenario.

#include <cstdint>
#include <string>

namespace cb::domain {

struct DeterministicCardDrawRow {
    int32_t Id = 0;  // 0 for rows made from map graphs
    std::string ScenarioId;
    int32_t DrawIndex = 0;
    std::string CardCodeName;

    friend bool operator==(const DeterministicCardDrawRow&, const DeterministicCardDrawRow&) = default;
};

}  // namespace cb::domain
