/*
 * Narrows the source codes in two passes, first by the used-up codes and then by the previous
 * room's code, and draws one of those left. The second pass is dropped when it would leave
 * nothing, so only the first can end without a candidate.
 */
#include "domain/dungeon/MysteryRoomPicker.h"

#include <algorithm>

#include "domain/dungeon/DeterministicRandom.h"
#include "platform/base/Log.h"

namespace cb::domain {

bool MysteryRoomPicker::Contains(const Codes* list, const std::string& value) {
    return list != nullptr && std::find(list->begin(), list->end(), value) != list->end();
}

std::optional<MysteryRoomPicker::Codes> MysteryRoomPicker::Candidates(const Codes* source, const Codes* createdEnterOnceCodes,
                                                                      const std::string& excludeCode) {
    if (source == nullptr || source->empty()) return std::nullopt;
    Codes open;
    // Repeated codes are kept, so a code listed twice is twice as likely to be drawn.
    for (const std::string& code : *source)
        if (!code.empty() && !Contains(createdEnterOnceCodes, code)) open.push_back(code);
    if (open.empty()) return std::nullopt;
    if (excludeCode.empty() || !Contains(&open, excludeCode)) return open;
    Codes rest;
    for (const std::string& code : open)
        if (code != excludeCode) rest.push_back(code);
    // Reached when open holds nothing but excludeCode, possibly several times; repeating the event
    // is preferred to having none.
    if (rest.empty()) {
        ::cb::log::Info("[MysteryRoomPicker] 후보가 '" + excludeCode + "' 하나뿐 → 연속 제외 해제(중복 등장 허용)");
        return open;
    }
    ::cb::log::Info("[MysteryRoomPicker] 직전 방 '" + excludeCode + "' 제외 → 후보 " + std::to_string(open.size()) + "→" +
                    std::to_string(rest.size()));
    return rest;
}

std::optional<std::string> MysteryRoomPicker::Pick(const Codes* source, const Codes* createdEnterOnceCodes,
                                                   const std::string& excludeCode, int32_t encounterSeed, int32_t nodeId) {
    const auto picks = Candidates(source, createdEnterOnceCodes, excludeCode);
    if (!picks || picks->empty()) return std::nullopt;
    // Naming the stream after the node makes the draw independent of how many other rooms were
    // picked before. The result still depends on both lists and excludeCode, since they decide
    // what each index refers to.
    DeterministicRandom stream = StreamRoot(encounterSeed).CreateStream(StreamTag("mystery_select_").Append(nodeId).View());
    return (*picks)[static_cast<size_t>(stream.Next(0, static_cast<int32_t>(picks->size())))];
}

}  // namespace cb::domain
