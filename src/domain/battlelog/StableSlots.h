#pragma once
// Slots handed out in contiguous runs that never move: chunks of doubling size, kept when the
// slots are given back all at once (Clear), so a store that keeps every line of a battle grows by
// a few chunks per battle and the battles after the first reuse them. A slot handed out again
// still holds its old value (a string's storage is reused when assigned over); a slot handed out
// the first time is default made (left unset for a type without a constructor, such as char).
//
// A store that ends leaves its chunks' storage to the next store of its kind on the same thread
// (a log is made per battle, and chunks this large take the heap's slow path, often sweeping its
// free lists, each time they are asked for); only the storage is kept, the slots are made anew.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/async/SpareArrays.h"

namespace cb::domain {

template <class T, size_t FirstChunk = 64>
class StableSlots {
public:
    // User-provided, so that even a value-initialized store leaves its chunk table unset.
    StableSlots() noexcept {}
    StableSlots(const StableSlots&) = delete;
    StableSlots& operator=(const StableSlots&) = delete;
    ~StableSlots() {
        for (size_t i = 0; i < _chunkCount; ++i) {
            std::destroy_n(_chunks[i].Slots, _chunks[i].Made);
            SpareChunks::Keep(_chunks[i].Slots, _chunks[i].Size);
        }
    }

    // count slots side by side (count > 0); addresses hold until Clear.
    T* Take(size_t count) { return Hand(Room(count), count); }
    // One slot, made from `args` when it is handed out the first time; a slot handed out again
    // is given as it is (the taker sets what it needs), so a fresh slot is not set up twice.
    // Gives the slot and whether it was made now.
    template <class... Args>
    std::pair<T*, bool> TakeOne(Args&&... args) {
        Chunk& chunk = Room(1);
        T* slot = chunk.Slots + _used++;
        if (_used <= chunk.Made) return {slot, false};
        std::construct_at(slot, std::forward<Args>(args)...);
        chunk.Made = _used;
        return {slot, true};
    }
    // Every slot handed back; the chunks stay for the next takes.
    void Clear() {
        _chunk = 0;
        _used = 0;
    }
    size_t ChunkCount() const { return _chunkCount; }
    // Calls f on every slot made so far, handed out now or not.
    template <class F>
    void ForEachMade(F&& f) {
        for (size_t i = 0; i < _chunkCount; ++i) {
            for (size_t j = 0; j < _chunks[i].Made; ++j) f(_chunks[i].Slots[j]);
        }
    }
    // Trades slots and chunks with another store of the kind: what either handed out is the
    // other's now, where it was (no slot moves).
    void Swap(StableSlots& other) noexcept {
        const size_t common = std::min(_chunkCount, other._chunkCount);
        for (size_t i = 0; i < common; ++i) std::swap(_chunks[i], other._chunks[i]);
        // The entries past a store's count are unset: only the longer table's are copied over.
        for (size_t i = common; i < _chunkCount; ++i) other._chunks[i] = _chunks[i];
        for (size_t i = common; i < other._chunkCount; ++i) _chunks[i] = other._chunks[i];
        std::swap(_chunkCount, other._chunkCount);
        std::swap(_chunk, other._chunk);
        std::swap(_used, other._used);
    }

private:
    // A chunk's slots are made when first handed out (in order), so a chunk bigger than what a
    // battle needs costs only its memory. No member initializers: the table's entries past
    // _chunkCount are never read, so a new store does not clear the whole table (a log is made
    // per battle, with several stores); an entry is written whole as its chunk is added.
    struct Chunk {
        T* Slots;
        size_t Size;
        size_t Made;
    };
    // The chunk the next count slots come from (from _used on), added when none has room. The
    // usual answer (the current chunk has room) is inline; moving on to the next chunk is not, so
    // every take does not pay for its register saves.
    Chunk& Room(size_t count) {
        if (_chunk < _chunkCount && _used + count <= _chunks[_chunk].Size) [[likely]]
            return _chunks[_chunk];
        return NextRoom(count);
    }
    [[gnu::noinline]] Chunk& NextRoom(size_t count) {
        while (_chunk < _chunkCount) {
            Chunk& chunk = _chunks[_chunk];
            if (_used + count <= chunk.Size) return chunk;
            ++_chunk;
            _used = 0;
        }
        size_t size = _chunkCount == 0 ? FirstChunk : _chunks[_chunkCount - 1].Size * 2;
        while (size < count) size *= 2;
        // Sizes double, so the table never fills before the memory does.
        if (_chunkCount == kMaxChunks) throw std::bad_alloc();
        _chunks[_chunkCount] = {SpareChunks::Take(size), size, 0};
        _chunk = _chunkCount++;
        _used = 0;
        return _chunks[_chunk];
    }
    T* Hand(Chunk& chunk, size_t count) {
        T* slots = chunk.Slots + _used;
        _used += count;
        if constexpr (std::is_trivially_default_constructible_v<T>) {
            chunk.Made = std::max(chunk.Made, _used);  // written by the taker before it is read
        } else {
            for (; chunk.Made < _used; ++chunk.Made) std::construct_at(chunk.Slots + chunk.Made);
        }
        return slots;
    }

    // Chunk storage kept on this thread for the next store of this kind: a battle's log's chunks.
    using SpareChunks = platform::async::detail::SpareArrays<T, 8>;

    // In the store itself: a log made per battle costs no allocation for its chunk list. Left
    // unset (see Chunk): only the first _chunkCount entries hold chunks.
    static constexpr size_t kMaxChunks = 48;
    std::array<Chunk, kMaxChunks> _chunks;
    size_t _chunkCount = 0;
    size_t _chunk = 0;
    size_t _used = 0;
};

}  // namespace cb::domain
