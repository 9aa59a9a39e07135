#pragma once
// One run card's state in the run save: its code, enhance level, run cost discount, the keywords
// added during the run (a behaviour JSON list, none when nothing was added), the class names
// of keywords removed during the run, and the enhance levels named sources added (keys and
// levels side by side), so they can still be taken back after a resume.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb::domain {

struct CardSaveState {
    std::string Code;
    int32_t Enhance = 0;
    int32_t Discount = 0;
    std::optional<std::string> AddedKeywordsJson;
    std::vector<std::string> RemovedKeywordTypes;
    std::vector<std::string> EnhanceGrantKeys;
    std::vector<int32_t> EnhanceGrantLevels;

    CardSaveState() = default;
    explicit CardSaveState(std::string code) : Code(std::move(code)) {}
    friend bool operator==(const CardSaveState&, const CardSaveState&) = default;
};

}  // namespace cb::domain
