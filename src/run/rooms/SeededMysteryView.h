#pragma once
// The mystery room without its panel: the room seed the panel computes, and the bot that plays
// the room's event graph as its view (lines shown and skipped at once, one confirmed option
// picked from the room seed among the selectable ones).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/SeededRandom.h"
#include "domain/graph/mystery/IMysteryView.h"

namespace cb::run {

// The room seed (signed 32-bit, wrapping): visited nodes × 7919 XOR the master seed XOR the
// text hash of the definition's code name × 397 (no code name: 0).
int32_t ComputeMysteryRoomSeed(int64_t visitedNodes, int32_t masterSeed, std::string_view codeName);
// Two 32-bit accumulators from 5381 over the text's UTF-16 units (alternately, up to the first
// zero unit), each h = h × 33 XOR unit; h1 + h2 × 1566083941.
int32_t MysteryTextHash(std::string_view utf8);

class SeededMysteryView final : public domain::IMysteryView {
public:
    explicit SeededMysteryView(int32_t roomSeed) : random_(roomSeed) {}

    platform::async::Task<void> ShowLineAsync(std::string text, domain::DialogueType type, domain::EventNpcAniName anim,
                                    platform::async::CancellationToken ct) override;
    // An index among the active options; with none active, an index outside the list (the walk
    // ends).
    platform::async::Task<int32_t> PickAsync(std::vector<domain::MROption> options, platform::async::CancellationToken ct) override;
    void PlayNpcAnim(domain::EventNpcAniName anim) override;
    platform::async::Task<void> EndAsync(platform::async::CancellationToken ct) override;

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<int32_t>& Picks() const { return picks_; }
    int32_t Ends() const { return ends_; }

private:
    domain::SeededRandom random_;
    std::vector<std::string> lines_;
    std::vector<int32_t> picks_;
    int32_t ends_ = 0;
};

}  // namespace cb::run
