/*
 * Derives a mystery room's seed from the run's progress and plays the room's event graph without a
 * screen. The seed feeds the view's own random stream, which PickAsync alone draws from, so equal
 * seeds and equal options give equal picks. Lines, picks and ends are recorded for reading
 * afterwards.
 */
#include "run/rooms/SeededMysteryView.h"

#include "domain/graph/mystery/MysteryWalkState.h"

namespace cb::run {

namespace {

// The UTF-16 units of a UTF-8 text; a malformed byte counts as U+FFFD.
std::vector<uint16_t> Utf16Units(std::string_view text) {
    std::vector<uint16_t> units;
    units.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            code = lead & 0x07;
        } else {
            length = 0;
        }
        // A length of 0 marks a byte that cannot start a sequence; the size test keeps the loop
        // below from reading past the end.
        bool ok = length > 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) ok = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (!ok) {
            // Steps one byte, not the whole claimed length: the cut-off sequence E2 82 gives two
            // U+FFFD.
            units.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += length;
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
    }
    return units;
}

}  // namespace

int32_t MysteryTextHash(std::string_view utf8) {
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    bool first = true;
    for (uint16_t unit : Utf16Units(utf8)) {
        if (unit == 0) break;
        // For "ab", h1 takes a (177573 XOR 97 = 177604) and h2 takes b (177573 XOR 98 = 177607).
        // Unsigned arithmetic makes overflow wrap.
        uint32_t& h = first ? h1 : h2;
        h = (h * 33u) ^ unit;
        first = !first;
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

int32_t ComputeMysteryRoomSeed(int64_t visitedNodes, int32_t masterSeed, std::string_view codeName) {
    const auto visitedPart = static_cast<uint32_t>(static_cast<uint32_t>(visitedNodes) * 7919u);
    // An empty name needs its own case, since the hash of an empty text is not 0. With it, 3
    // visited nodes and master seed 100 give 23757 XOR 100 = 23721.
    const uint32_t hashPart = codeName.empty() ? 0u : static_cast<uint32_t>(MysteryTextHash(codeName)) * 397u;
    return static_cast<int32_t>(visitedPart ^ static_cast<uint32_t>(masterSeed) ^ hashPart);
}

platform::async::Task<void> SeededMysteryView::ShowLineAsync(std::string text, domain::DialogueType, domain::EventNpcAniName,
                                                   platform::async::CancellationToken) {
    lines_.push_back(std::move(text));
    co_return;
}

platform::async::Task<int32_t> SeededMysteryView::PickAsync(std::vector<domain::MROption> options, platform::async::CancellationToken) {
    // Holds positions in the full list: if only options 1 and 2 are active, a draw of 0 picks
    // option 1.
    std::vector<int32_t> active;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].State == domain::MROptionState::Active) active.push_back(static_cast<int32_t>(i));
    // With nothing active no number is drawn, so the random stream stays where it was.
    const int32_t pick = active.empty() ? static_cast<int32_t>(options.size())
                                        : active[static_cast<size_t>(random_.Next(static_cast<int32_t>(active.size())))];
    picks_.push_back(pick);
    co_return pick;
}

void SeededMysteryView::PlayNpcAnim(domain::EventNpcAniName) {}

platform::async::Task<void> SeededMysteryView::EndAsync(platform::async::CancellationToken) {
    ++ends_;
    co_return;
}

}  // namespace cb::run
