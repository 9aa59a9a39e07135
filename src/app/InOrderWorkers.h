#pragma once
// Plays a simulation's items (battles, runs) on several worker threads and takes their outcomes
// in item order, so that what a command prints and hashes is what one thread playing them in
// order gives: each item's figures are kept (TraceItems) and added to the summary hash when the
// item is taken. A worker reads the tables through a lookup of its own (ThreadCatalog): a lookup
// makes its objects on first request, so threads must not share one.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "text/tokens/ValueHash.h"

namespace cb::app {

// What an item adds to the summary hash, kept until the item is taken: one buffer of tagged
// values (a tag byte, then the value's bytes; a text's length, then its bytes), so an item's
// hundred log keys cost no heap block and no list entry each. A text shorter than 256 bytes (every
// log key) keeps its length in one byte: the buffer is written on a worker's core and read on the
// taker's, and most of an item's bytes would otherwise be the zero bytes of its keys' lengths.
class TraceItems {
public:
    TraceItems& Add(int64_t value) {
        Put(kInteger, &value, sizeof value);
        return *this;
    }
    TraceItems& Add(float value) {
        Put(kFloat, &value, sizeof value);
        return *this;
    }
    TraceItems& Add(std::string_view text) {
        char* out = Grow(TextBytes(text.size()));
        PutText(out, text);
        return *this;
    }
    // The text of each of `items` (`textOf` of it), as Add would put them one by one: the buffer
    // grows once, by their bytes, and each is copied into its place.
    template <class Items, class TextOf>
    TraceItems& AddTexts(const Items& items, TextOf textOf) {
        size_t bytes = 0;
        for (const auto& item : items) bytes += TextBytes(std::string_view(textOf(item)).size());
        char* out = Grow(bytes);
        for (const auto& item : items) out = PutText(out, std::string_view(textOf(item)));
        return *this;
    }
    // Empty again, its room kept for the next item's values.
    void Clear() { bytes_.clear(); }
    // Room for that many more items and text bytes, so a caller that knows its size fills the
    // buffer without growing it step by step.
    void Reserve(size_t items, size_t textBytes) { bytes_.reserve(bytes_.size() + items * (1 + sizeof(uint64_t)) + textBytes); }
    void AddTo(text::ValueHash& hash) const {
        const char* data = bytes_.data();
        for (size_t at = 0; at < bytes_.size();) {
            const char kind = data[at++];
            if (kind == kInteger) {
                int64_t value;
                std::memcpy(&value, data + at, sizeof value);
                at += sizeof value;
                hash.Add(value);
            } else if (kind == kFloat) {
                float value;
                std::memcpy(&value, data + at, sizeof value);
                at += sizeof value;
                hash.Add(value);
            } else if (kind == kShortText) {
                const size_t size = static_cast<unsigned char>(data[at++]);
                hash.Add(std::string_view(data + at, size));
                at += size;
            } else {
                uint64_t size;
                std::memcpy(&size, data + at, sizeof size);
                at += sizeof size;
                hash.Add(std::string_view(data + at, static_cast<size_t>(size)));
                at += static_cast<size_t>(size);
            }
        }
    }

private:
    static constexpr char kInteger = 'i', kFloat = 'f', kText = 't', kShortText = 's';
    static constexpr size_t kShortTextLimit = 256;
    // The bytes a text of `size` bytes takes in the buffer, its tag and length included.
    static constexpr size_t TextBytes(size_t size) { return size + (size < kShortTextLimit ? 2 : 1 + sizeof(uint64_t)); }
    // Writes `text` tagged at `out`, which has room for it; gives the place after it.
    static char* PutText(char* out, std::string_view text) {
        const size_t size = text.size();
        if (size < kShortTextLimit) {
            *out++ = kShortText;
            *out++ = static_cast<char>(static_cast<unsigned char>(size));
        } else {
            const uint64_t wide = size;
            *out++ = kText;
            std::memcpy(out, &wide, sizeof wide);
            out += sizeof wide;
        }
        if (size != 0) std::memcpy(out, text.data(), size);
        return out + size;
    }
    // Room for `bytes` more at the end, left for the caller to write.
    char* Grow(size_t bytes) {
        const size_t start = bytes_.size();
        bytes_.resize(start + bytes);
        return bytes_.data() + start;
    }
    // The tag and the value in one step.
    void Put(char kind, const void* value, size_t size) {
        char* out = Grow(1 + size);
        *out = kind;
        std::memcpy(out + 1, value, size);
    }
    // Grows without zeroing: every byte a resize makes room for is written at once after it.
    template <class T>
    struct UnfilledAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnfilledAllocator<U>;
        };
        UnfilledAllocator() = default;
        template <class U>
        UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<char, UnfilledAllocator<char>> bytes_;
};

// A worker thread's own lookup over the loaded tables, bound as the catalog for that thread only.
class ThreadCatalog final : public catalog::ISpecCatalogSource {
public:
    ThreadCatalog(const catalog::SpecLookup& shared, tables::SpecDataManager* spec) : spec_(spec) {
        lookup_.BuildOverCheckedTables(shared.Tables());
        catalog::SpecCatalog::BindForThisThread(this);
    }
    ~ThreadCatalog() override { catalog::SpecCatalog::BindForThisThread(nullptr); }
    ThreadCatalog(const ThreadCatalog&) = delete;
    ThreadCatalog& operator=(const ThreadCatalog&) = delete;
    tables::SpecDataManager* Spec() override { return spec_; }
    catalog::SpecLookup* Lookup() override { return &lookup_; }
    bool IsLoaded() const override { return true; }

private:
    tables::SpecDataManager* spec_;
    catalog::SpecLookup lookup_;
};

// Hands item indices to workers, a bounded number ahead of the one being taken, and gives
// finished items back in item order. Each side wakes only the other side, and only when it waits:
// a finished item wakes the taker when it is the one the taker waits for, and the taker takes
// every finished item that follows in one go, waking the workers only when some wait for room.
// (Waking everyone at every item made a worker's and the taker's every step a trip through the
// scheduler, and on a busy machine the workers then mostly stood waiting for room.)
// The items in play are never more than the room ahead, so each has a slot of its own in a ring
// of that many. Outcomes change places instead of being moved out: an item's outcome goes into
// its slot in exchange for what the slot held, and the taker's into its list the same way, so the
// outcomes (and the buffers they hold) go round between the workers and the taker, with no heap
// block made by one thread and freed by another at every item.
template <class Outcome>
class InOrderQueue {
public:
    InOrderQueue(int32_t count, int32_t ahead)
        : count_(count), ahead_(ahead), slots_(static_cast<size_t>(std::max(std::min(ahead, count), 1))), done_(slots_.size(), false) {}

    // The next item to play, or none when all are handed out or the taker stopped.
    std::optional<int32_t> Next() {
        std::unique_lock lock(mutex_);
        if (!stopped_ && next_ < count_ && next_ >= taken_ + ahead_) {
            ++idleWorkers_;
            forWorkers_.wait(lock, [&] { return stopped_ || next_ >= count_ || next_ < taken_ + ahead_; });
            --idleWorkers_;
        }
        if (stopped_ || next_ >= count_) return std::nullopt;
        return next_++;
    }
    // Item `index` is played: `outcome` goes into its slot, and comes back holding an outcome
    // the taker is done with (or a new one), for the caller to fill again.
    void Finish(int32_t index, Outcome& outcome) {
        const std::scoped_lock lock(mutex_);
        const size_t slot = SlotOf(index);
        std::swap(slots_[slot], outcome);
        done_[slot] = true;
        if (takerWaiting_ && index == taken_) forTaker_.notify_one();
    }
    // Waits for item `from` (every earlier one already taken) and puts it, with every finished
    // item right after it, at the front of `out` (grown when they are more than it holds), in
    // item order; gives their number. What those places held goes into the items' slots in
    // exchange, for the workers to fill again; the places after them are left as they are, so no
    // outcome is ever dropped with its buffers.
    size_t TakeFrom(int32_t from, std::vector<Outcome>& out) {
        // Freed once the lock is let go (declared first, so it goes last).
        std::vector<Outcome> spent;
        std::unique_lock lock(mutex_);
        if (!done_[SlotOf(from)]) {
            takerWaiting_ = true;
            forTaker_.wait(lock, [&] { return done_[SlotOf(from)]; });
            takerWaiting_ = false;
        }
        int32_t index = from;
        size_t n = 0;
        for (; index < count_ && done_[SlotOf(index)]; ++index, ++n) {
            const size_t slot = SlotOf(index);
            if (n == out.size()) out.emplace_back();
            std::swap(out[n], slots_[slot]);
            done_[slot] = false;
            // No later item comes to this slot: what it was given back is freed now, while the
            // workers still play, not all at once with the queue after the last item (a
            // millisecond on the taker's thread with every worker done).
            if (static_cast<size_t>(index) + slots_.size() >= static_cast<size_t>(count_)) spent.push_back(std::move(slots_[slot]));
        }
        taken_ = index;
        if (idleWorkers_ > 0) forWorkers_.notify_all();
        return n;
    }
    void Stop() {
        const std::scoped_lock lock(mutex_);
        stopped_ = true;
        forWorkers_.notify_all();
    }

private:
    size_t SlotOf(int32_t index) const { return static_cast<size_t>(index) % slots_.size(); }

    const int32_t count_;
    const int32_t ahead_;
    std::mutex mutex_;
    std::condition_variable forWorkers_;
    std::condition_variable forTaker_;
    int32_t next_ = 0;
    int32_t taken_ = 0;
    int32_t idleWorkers_ = 0;
    bool takerWaiting_ = false;
    bool stopped_ = false;
    // Item i's outcome, once played, is in slot i % size until taken.
    std::vector<Outcome> slots_;
    std::vector<bool> done_;
};

inline constexpr int32_t kMaxThreads = 64;

// The number of workers after --threads at args[i] (advancing i); UsageError outside 1..kMaxThreads.
inline int32_t ThreadsArgument(const std::vector<std::string>& args, size_t& i) {
    const int32_t threads = WholeNumberArgument("--threads", OptionValue(args, i, "a number of threads"));
    if (threads < 1 || threads > kMaxThreads)
        throw UsageError("--threads: " + std::to_string(threads) + " is not in 1.." + std::to_string(kMaxThreads));
    return threads;
}

// Plays items 0..count-1 on `threads` workers and hands each outcome to `take` on the calling
// thread, in item order, until `take` says to stop (false, returned). Each worker makes its
// player once, on its own thread (`makePlayer`: empty with the reason in its argument when it
// cannot be made); the player fills the outcome it is given, which is either new or one that
// `take` already had (its buffers kept, so that a worker's outcomes reuse them instead of
// allocating on the worker and freeing on the taker for every item); it must set every part of
// it. An item whose player is missing or throws is `failed(reason)` instead.
// `aheadPerThread` (at least 1) items per worker may be played ahead of the one being taken: it
// bounds what waits in memory, and it is the room the other workers have to go on while one
// worker, or the taker, is not scheduled, so it should hold some milliseconds of play.
// `prepare`, when given, makes what the players play over: it runs on the calling thread while
// the workers are started (from a thread of their own, so that it begins at once), and each
// worker makes its player only once it is done. When it gives false (or throws, which is passed
// on), no player is made and no item played or taken, and false is returned.
template <class Outcome>
bool PlayInOrderReusing(int32_t count, int32_t threads, int32_t aheadPerThread,
                        const std::function<std::function<void(int32_t, Outcome&)>(std::string&)>& makePlayer,
                        const std::function<Outcome(std::string)>& failed, const std::function<bool(int32_t, Outcome&)>& take,
                        const std::function<bool()>& prepare = {}) {
    InOrderQueue<Outcome> queue(count, threads * std::max(aheadPerThread, 1));
    // Whether the items are to be played, once prepare has said.
    std::mutex readyMutex;
    std::condition_variable readyChanged;
    std::optional<bool> ready;
    if (!prepare) ready = true;
    const auto setReady = [&](bool value) {
        {
            const std::scoped_lock lock(readyMutex);
            ready = value;
        }
        readyChanged.notify_all();
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(threads));
    const auto work = [&] {
        {
            std::unique_lock lock(readyMutex);
            readyChanged.wait(lock, [&] { return ready.has_value(); });
            if (!*ready) return;
        }
        {
            std::string setupError;
            std::function<void(int32_t, Outcome&)> play;
            try {
                play = makePlayer(setupError);
            } catch (const std::exception& e) {
                setupError = e.what();
            }
            Outcome outcome;
            while (const auto index = queue.Next()) {
                if (!play) {
                    outcome = failed(setupError);
                } else {
                    try {
                        play(*index, outcome);
                    } catch (const std::exception& e) {
                        outcome = failed(e.what());
                    }
                }
                queue.Finish(*index, outcome);
            }
        }
    };
    const auto launch = [&] {
        for (int32_t t = 0; t < threads; ++t) workers.emplace_back(work);
    };
    bool ok = true;
    if (prepare) {
        std::thread launcher(launch);
        try {
            ok = prepare();
        } catch (...) {
            setReady(false);
            queue.Stop();
            launcher.join();
            for (auto& worker : workers) worker.join();
            throw;
        }
        setReady(ok);
        launcher.join();
    } else {
        launch();
    }
    std::vector<Outcome> finished;
    for (int32_t i = 0; i < count && ok;) {
        const size_t taken = queue.TakeFrom(i, finished);
        for (size_t k = 0; k < taken && ok; ++k, ++i) ok = take(i, finished[k]);
    }
    queue.Stop();
    for (auto& worker : workers) worker.join();
    return ok;
}

// The same for a player that makes each outcome and a taker that keeps it.
template <class Outcome>
bool PlayInOrder(int32_t count, int32_t threads, int32_t aheadPerThread,
                 const std::function<std::function<Outcome(int32_t)>(std::string&)>& makePlayer,
                 const std::function<Outcome(std::string)>& failed, const std::function<bool(int32_t, Outcome)>& take,
                 const std::function<bool()>& prepare = {}) {
    return PlayInOrderReusing<Outcome>(
        count, threads, aheadPerThread,
        [&](std::string& error) -> std::function<void(int32_t, Outcome&)> {
            auto play = makePlayer(error);
            if (!play) return {};
            return [play = std::move(play)](int32_t index, Outcome& outcome) { outcome = play(index); };
        },
        failed, [&](int32_t index, Outcome& outcome) { return take(index, std::move(outcome)); }, prepare);
}

}  // namespace cb::app
