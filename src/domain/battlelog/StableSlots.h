#pragma once
// Slots handed out in contiguous runs that never move: chunks of doubling size, kept when the
// slots are given back all at once (Clear), so a store that keeps every line of a battle grows by
// a few chunks per battle and the battles after the first reuse them. A slot handed out again
// still holds its old value (a string's storage is reused when assigned over).

#include <cstddef>
#include <memory>
#include <vector>

namespace cb::domain {

template <class T, size_t FirstChunk = 64>
class StableSlots {
public:
    // count slots side by side (count > 0); addresses hold until Clear.
    T* Take(size_t count) {
        while (_chunk < _chunks.size()) {
            Chunk& chunk = _chunks[_chunk];
            if (_used + count <= chunk.Size) {
                T* slots = chunk.Slots.get() + _used;
                _used += count;
                return slots;
            }
            ++_chunk;
            _used = 0;
        }
        size_t size = _chunks.empty() ? FirstChunk : _chunks.back().Size * 2;
        while (size < count) size *= 2;
        _chunks.push_back({std::make_unique<T[]>(size), size});
        _chunk = _chunks.size() - 1;
        _used = count;
        return _chunks.back().Slots.get();
    }
    // Every slot handed back; the chunks stay for the next takes.
    void Clear() {
        _chunk = 0;
        _used = 0;
    }
    size_t ChunkCount() const { return _chunks.size(); }

private:
    struct Chunk {
        std::unique_ptr<T[]> Slots;
        size_t Size = 0;
    };
    std::vector<Chunk> _chunks;
    size_t _chunk = 0;
    size_t _used = 0;
};

}  // namespace cb::domain
