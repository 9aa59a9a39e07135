#pragma once
// A copy of a list of targets, taken before a step that may change the list it came from (a hit
// that kills and so leaves the living list, an application that waits), or gathered target by
// target and taken again later (an attack's targets, read again at its hit). Short lists (the
// usual one to a few creatures) are kept in place, so the copy costs no allocation; a longer one
// is copied to the heap.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace cb::domain {

class Creature;

class TargetSnapshot {
public:
    static constexpr std::size_t InPlace = 8;

    TargetSnapshot() = default;
    explicit TargetSnapshot(std::span<Creature* const> from) : size_(from.size()) {
        if (size_ <= InPlace) {
            std::copy(from.begin(), from.end(), inPlace_.begin());
        } else {
            spilled_.assign(from.begin(), from.end());
        }
    }
    // Not copied or moved: the span it hands out points into itself.
    TargetSnapshot(const TargetSnapshot&) = delete;
    TargetSnapshot& operator=(const TargetSnapshot&) = delete;

    // Empties it for a new gathering (storage beyond the place kept).
    void Clear() {
        size_ = 0;
        spilled_.clear();
    }
    void Add(Creature* target) {
        if (size_ < InPlace) {
            inPlace_[size_++] = target;
            return;
        }
        if (size_ == InPlace) spilled_.assign(inPlace_.begin(), inPlace_.end());
        spilled_.push_back(target);
        ++size_;
    }

    std::span<Creature* const> Span() const { return {Data(), size_}; }
    Creature* const* begin() const { return Data(); }
    Creature* const* end() const { return Data() + size_; }
    Creature* front() const { return Data()[0]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    Creature* const* Data() const { return size_ <= InPlace ? inPlace_.data() : spilled_.data(); }

    // Only the first size_ slots are ever read: the rest are left unset, not cleared per copy.
    std::array<Creature*, InPlace> inPlace_;
    std::size_t size_ = 0;
    std::vector<Creature*> spilled_;
};

}  // namespace cb::domain
