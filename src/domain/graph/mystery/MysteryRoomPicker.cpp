/*
 * Filters a list of event codes and draws one of those left. Pick runs Candidates first and turns
 * its list into a single seeded draw; neither keeps state between calls. An empty optional stands
 * for nothing to offer, both for a missing source and for one whose codes are all used up.
 */
#include "domain/graph/mystery/MysteryRoomPicker.h"

#include <algorithm>

#include "domain/dungeon/DeterministicRandom.h"
#include "platform/base/Log.h"

namespace cb::domain {

MysteryRoomPicker::CodeList MysteryRoomPicker::Candidates(const std::vector<std::string>* source,
                                                          const std::vector<std::string>* createdEnterOnceCodes, std::string_view excludeCode) {
    if (!source || source->empty()) return std::nullopt;
    std::vector<std::string> open;
    for (const std::string& code : *source)
        if (!code.empty() && !Contains(createdEnterOnceCodes, code)) open.push_back(code);
    if (open.empty()) return std::nullopt;
    // An excludeCode that is not among the open codes changes nothing, so the log lines below
    // appear only when there was something to exclude.
    if (excludeCode.empty() || std::find(open.begin(), open.end(), excludeCode) == open.end()) return open;
    // Drops each occurrence of the code: A, B, A without A leaves just B. Other duplicates stay
    // and give their code more weight in the draw.
    std::vector<std::string> rest;
    for (const std::string& code : open)
        if (code != excludeCode) rest.push_back(code);
    const std::string excluded(excludeCode);
    if (rest.empty()) {
        log::Info("[MysteryRoomPicker] 후보가 '" + excluded + "' 하나뿐 → 연속 제외 해제(중복 등장 허용)");
        return open;
    }
    log::Info("[MysteryRoomPicker] 직전 방 '" + excluded + "' 제외 → 후보 " + std::to_string(open.size()) + "→" + std::to_string(rest.size()));
    return rest;
}

std::optional<std::string> MysteryRoomPicker::Pick(const std::vector<std::string>* source,
                                                   const std::vector<std::string>* createdEnterOnceCodes, std::string_view excludeCode,
                                                   int32_t encounterSeed, int32_t nodeId) {
    const CodeList candidates = Candidates(source, createdEnterOnceCodes, excludeCode);
    if (!candidates || candidates->empty()) return std::nullopt;
    DeterministicRandom stream = DeterministicRandom(encounterSeed).CreateStream("mystery_select_" + std::to_string(nodeId));
    // The index counts within the filtered list, so under the same seeds a different set of
    // created codes can lead to another event.
    const int32_t index = stream.Next(0, static_cast<int32_t>(candidates->size()));
    return (*candidates)[static_cast<size_t>(index)];
}

bool MysteryRoomPicker::Contains(const std::vector<std::string>* list, std::string_view value) {
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

}  // namespace cb::domain
