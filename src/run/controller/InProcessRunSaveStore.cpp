/*
 * Holds the latest run save in memory, as text or as a record that becomes text when first read,
 * and picks the next map node without asking anyone. Saves in any form pass one sequence check
 * first, so a refused save changes nothing. Reading swaps the record for its text, so the two are
 * not held together. The node pick draws from a stream made of the map's seed, the chapter and the
 * current node, so equal saved state gives an equal pick.
 */
#include "run/controller/IPathChooser.h"
#include "run/controller/IRunSaveStore.h"

#include <utility>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/base/Log.h"

namespace cb::run {

// An empty store takes any number. With a save kept, an equal number is refused as well as a lower
// one: after Preload, which sets -1, a save numbered 0 is accepted and one numbered -1 is not.
bool InProcessRunSaveStore::Refuses(int64_t sequence) const {
    if ((text_ || record_) && sequence <= sequence_) {
        log::Warning("[InProcessRunSaveStore] an older run save (" + std::to_string(sequence) + ") did not replace the newer one (" +
                     std::to_string(sequence_) + ")");
        return true;
    }
    return false;
}

bool InProcessRunSaveStore::Save(const std::string& text, int64_t sequence, const std::string&) {
    if (Refuses(sequence)) return false;
    text_ = text;
    record_.reset();
    sequence_ = sequence;
    ++saves_;
    return true;
}

bool InProcessRunSaveStore::SaveRecord(domain::ProceduralMapSaveData record, int64_t sequence, const std::string&) {
    if (Refuses(sequence)) return false;
    record_ = std::make_unique<domain::ProceduralMapSaveData>(std::move(record));
    text_.reset();
    sequence_ = sequence;
    ++saves_;
    return true;
}

bool InProcessRunSaveStore::ExchangeRecord(std::unique_ptr<domain::ProceduralMapSaveData>& record, int64_t sequence,
                                           const std::string&) {
    if (Refuses(sequence)) return false;
    // The caller gets back the record kept before, or null when the last save was text or Load has
    // already turned it into text.
    std::swap(record_, record);
    text_.reset();
    sequence_ = sequence;
    ++saves_;
    return true;
}

std::optional<std::string> InProcessRunSaveStore::Load() const {
    if (record_) {
        text_ = record_->ToJson();
        record_.reset();
    }
    return text_;
}

int32_t SeededPathChooser::PickIndex(const domain::ProceduralMapSession& session, int32_t count) {
    if (count <= 0) return -1;
    // A single room on offer is the pick whatever the stream would draw (a draw below 1 is 0),
    // and the stream is this pick's own: none is made.
    if (count == 1) return 0;
    const domain::DungeonMap* map = session.Map();
    const int32_t seed = map ? map->EncounterSeed() : 0;
    // Chapter 1 at node 7 draws from the stream tagged path_choice_1_7, so each step of the walk
    // has a stream of its own.
    auto stream = domain::StreamRoot(seed).CreateStream(
        domain::StreamTag("path_choice_").Append(session.ChapterIndex()).Append("_").Append(session.CurrentNodeId()).View());
    return stream.Next(0, count);
}

platform::async::Task<domain::MapNode*> SeededPathChooser::ChooseAsync(const domain::ProceduralMapSession& session,
                                                             const std::vector<domain::MapNode*>& offered, platform::async::CancellationToken) {
    const int32_t index = PickIndex(session, static_cast<int32_t>(offered.size()));
    co_return index < 0 ? nullptr : offered[static_cast<size_t>(index)];
}

}  // namespace cb::run
