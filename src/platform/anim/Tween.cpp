/*
 * Runs tweens, delayed calls and sequences from pooled records that handles name by slot and
 * generation. Update works out a delta for each running top-level record, Advance adds it to the
 * elapsed time, and Goto does the work: it reads the start value once the delay is over, writes
 * the new value or walks a sequence's items, calls back and finishes. A sequence moves its
 * children through the same Goto, so Update skips them. Callbacks may kill or create tweens
 * midway, so records are checked again after calling out, and a slot is reused only after an
 * update has swept it.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/loop/FrameLoop.h"

namespace cb::platform::anim {

namespace {
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// Serves tweens, delayed calls and sequences alike; for a sequence `duration` is the length of one
// loop and grows as items are placed. `generation` goes up when the record ends and again when its
// slot is reused, so a stale handle matches neither.
struct TweenRecord {
    struct Item {
        double start = 0;
        uint32_t child = kNone;            // a tween's slot, or kNone for a callback
        uint32_t childGeneration = 0;
        std::function<void()> callback;    // a callback's action
        double EventTime(double childSpan) const { return child == kNone ? start : start + childSpan; }
    };

    uint32_t generation = 1;
    uint32_t slot = 0;
    bool alive = false;
    bool isSequence = false;
    bool isPunch = false;
    bool started = false;
    bool completed = false;
    bool paused = false;
    bool linked = false;
    bool itemsSorted = false;
    int channels = 0;
    int vibrato = 10;
    float elasticity = 0.5f;
    float from[4] = {0, 0, 0, 0};
    // For a punch this is the offset to swing by, not an end value.
    float to[4] = {0, 0, 0, 0};
    ValueGetter get;
    ValueSetter set;
    double duration = 0;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DefaultEase;
    UpdateMode mode = UpdateMode::Scaled;
    std::function<double()> clock;
    double lastClock = 0;
    const void* target = nullptr;
    engine::LifeTokenWatch life;
    std::function<void()> onComplete, onUpdate, onKill;
    double elapsed = 0;
    uint32_t parent = kNone;
    std::vector<Item> items;
    double lastItemStart = 0;

    // The delay counts once, not per loop: a delay of 0.5 with three loops of 2 gives 6.5. Endless
    // loops give infinity, which callers test for with isfinite.
    double Span() const {
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return delay + duration * loops;
    }
    bool Gone() const { return linked && life.expired(); }
};

// ---- Tween handle -------------------------------------------------------------------------

TweenRecord* Tween::Record() const { return manager_ ? manager_->Lookup(slot_, generation_) : nullptr; }

bool Tween::IsActive() const {
    const TweenRecord* r = Record();
    return r && !r->completed;
}
bool Tween::IsComplete() const {
    // A handle whose record is gone ended one way or another; only a completed one says so.
    // Completion ends a top-level tween; its slot then holds the next generation until reused.
    const TweenRecord* r = manager_ && slot_ < manager_->records_.size() ? manager_->records_[slot_].get() : nullptr;
    if (!r || !r->completed) return false;
    return (r->alive && r->generation == generation_) || (!r->alive && r->generation == generation_ + 1);
}
float Tween::Duration() const {
    const TweenRecord* r = Record();
    return r ? static_cast<float>(r->duration) : 0.0f;
}
float Tween::Elapsed() const {
    const TweenRecord* r = Record();
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

// Looks the record up on each call, so a setter on an ended tween does nothing but still returns
// the handle for chaining.
#define CB_TWEEN_SET(stmt)                 \
    if (TweenRecord* r = Record()) { stmt; } \
    return *this

Tween& Tween::SetEase(Ease ease) { CB_TWEEN_SET(r->ease = ease); }
Tween& Tween::SetDelay(float seconds) { CB_TWEEN_SET(r->delay = std::max(0.0f, seconds)); }
Tween& Tween::SetLoops(int loops, LoopType type) {
    CB_TWEEN_SET(r->loops = loops == 0 ? 1 : loops; r->loopType = type);
}
Tween& Tween::SetUpdate(UpdateMode mode) { CB_TWEEN_SET(r->mode = mode); }
Tween& Tween::SetClock(std::function<double()> clock) {
    // Reads the clock now, so the first delta counts from this call and not from the clock's zero.
    CB_TWEEN_SET(r->mode = UpdateMode::Clock; r->clock = std::move(clock); r->lastClock = r->clock ? r->clock() : 0.0);
}
Tween& Tween::SetTarget(const void* target) { CB_TWEEN_SET(r->target = target); }
Tween& Tween::SetLink(const engine::Object& object) { CB_TWEEN_SET(r->linked = true; r->life = object.LifeToken()); }
Tween& Tween::OnComplete(std::function<void()> callback) { CB_TWEEN_SET(r->onComplete = std::move(callback)); }
Tween& Tween::OnUpdate(std::function<void()> callback) { CB_TWEEN_SET(r->onUpdate = std::move(callback)); }
Tween& Tween::OnKill(std::function<void()> callback) { CB_TWEEN_SET(r->onKill = std::move(callback)); }
Tween& Tween::Pause() { CB_TWEEN_SET(r->paused = true); }
Tween& Tween::Play() { CB_TWEEN_SET(r->paused = false); }
#undef CB_TWEEN_SET

void Tween::Kill(bool complete) {
    TweenRecord* r = Record();
    if (!r) return;
    // An endless tween has no end to jump to, so it is killed where it stands.
    if (complete && !r->Gone() && std::isfinite(r->Span())) manager_->Goto(*r, r->Span());
    // Goto may already have finished the record, or a callback killed it, so it is looked up
    // again.
    if ((r = Record())) manager_->Finish(*r, true);
}

// ---- Sequence -----------------------------------------------------------------------------

Sequence& Sequence::Append(const Tween& tween) {
    TweenRecord* r = Record();
    if (!r) return *this;
    // Appending tweens of 1 s and 2 s puts them at 0 and 1 and makes the duration 3; joining one
    // of 3 s then places it at 1 and stretches the duration to 4.
    return Insert(static_cast<float>(r->duration), tween);
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenRecord* r = Record();
    if (!r) return *this;
    return Insert(static_cast<float>(r->lastItemStart), tween);
}

Sequence& Sequence::Insert(float position, const Tween& tween) {
    TweenRecord* r = Record();
    TweenRecord* c = tween.Record();
    if (!r || !c || c == r) return *this;
    if (r->started) throw std::logic_error("[Sequence] items are placed before the sequence starts");
    if (c->parent != kNone) throw std::logic_error("[Sequence] a tween belongs to one sequence");
    if (!std::isfinite(c->Span())) throw std::logic_error("[Sequence] an endless tween cannot be placed in a sequence");
    c->parent = slot_;
    TweenRecord::Item item;
    item.start = std::max(0.0f, position);
    item.child = tween.slot_;
    item.childGeneration = c->generation;
    r->items.push_back(std::move(item));
    r->lastItemStart = std::max(0.0f, position);
    // The child's span is read here, so its delay and loops must be set before it is placed for
    // the sequence to make room for them.
    r->duration = std::max(r->duration, r->lastItemStart + c->Span());
    r->itemsSorted = false;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenRecord* r = Record();
    if (!r) return *this;
    double end = r->duration;
    r->duration = end + std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenRecord* r = Record();
    if (!r) return *this;
    return InsertCallback(static_cast<float>(r->duration), std::move(callback));
}

Sequence& Sequence::InsertCallback(float position, std::function<void()> callback) {
    TweenRecord* r = Record();
    if (!r) return *this;
    if (r->started) throw std::logic_error("[Sequence] items are placed before the sequence starts");
    TweenRecord::Item item;
    item.start = std::max(0.0f, position);
    item.callback = std::move(callback);
    r->items.push_back(std::move(item));
    // `lastItemStart` is left as it was: a Join after a callback lines up with the last tween, not
    // with the callback.
    r->duration = std::max(r->duration, static_cast<double>(std::max(0.0f, position)));
    r->itemsSorted = false;
    return *this;
}

// ---- Manager ------------------------------------------------------------------------------

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

Subscription TweenManager::AttachTo(loop::FrameLoop& loop) {
    return loop.Subscribe(loop::Phase::Update, [this](const FrameTime& t) { Update(t.DeltaTime, t.UnscaledDeltaTime); });
}

// Each record has its own allocation, so references to it stay good when a callback creates tweens
// and the list grows. The new slot waits in `pending_`, so a tween made during an update first
// runs in the next one.
uint32_t TweenManager::NewRecord() {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        const uint32_t generation = records_[slot]->generation + 1;
        *records_[slot] = TweenRecord{};
        records_[slot]->generation = generation;
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.push_back(std::make_unique<TweenRecord>());
    }
    records_[slot]->alive = true;
    records_[slot]->slot = slot;
    pending_.push_back(slot);
    return slot;
}

TweenRecord* TweenManager::Lookup(uint32_t slot, uint32_t generation) const {
    if (slot >= records_.size()) return nullptr;
    TweenRecord* r = records_[slot].get();
    return r->alive && r->generation == generation ? r : nullptr;
}

Tween TweenManager::To(ValueGetter get, ValueSetter set, int channels, const float* end, float duration) {
    // Checked before a slot is taken, so a bad count leaves nothing behind.
    if (channels < 1 || channels > 4) throw std::invalid_argument("[TweenManager] a tween has 1 to 4 channels");
    const uint32_t slot = NewRecord();
    TweenRecord& r = *records_[slot];
    r.channels = channels;
    std::copy(end, end + channels, r.to);
    r.get = std::move(get);
    r.set = std::move(set);
    r.duration = std::max(0.0f, duration);
    return Tween(this, slot, r.generation);
}

Tween TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return To([g = std::move(get)](float* out) { out[0] = g ? g() : 0.0f; },
              [s = std::move(set)](const float* in) {
                  if (s) s(in[0]);
              },
              1, &end, duration);
}

Tween TweenManager::Punch(ValueGetter get, ValueSetter set, int channels, const float* punch, float duration, int vibrato,
                          float elasticity) {
    Tween t = To(std::move(get), std::move(set), channels, punch, duration);
    TweenRecord& r = *t.Record();
    r.isPunch = true;
    r.vibrato = std::max(1, vibrato);
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return t;
}

Sequence TweenManager::CreateSequence() {
    const uint32_t slot = NewRecord();
    TweenRecord& r = *records_[slot];
    r.isSequence = true;
    return Sequence(this, slot, r.generation);
}

// A tween with no channels and no duration: its span is the delay alone, so it writes nothing and
// completes, calling back, once the delay has run.
Tween TweenManager::DelayedCall(float delay, std::function<void()> callback, UpdateMode mode) {
    const uint32_t slot = NewRecord();
    TweenRecord& r = *records_[slot];
    r.delay = std::max(0.0f, delay);
    r.mode = mode;
    r.onComplete = std::move(callback);
    return Tween(this, slot, r.generation);
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // Null is the target of tweens that never had one set, and would match them all.
    if (!target) return 0;
    int count = 0;
    for (uint32_t slot = 0; slot < records_.size(); ++slot) {
        TweenRecord& r = *records_[slot];
        if (!r.alive || r.target != target) continue;
        Tween(this, slot, r.generation).Kill(complete);
        ++count;
    }
    return count;
}

void TweenManager::KillAll() {
    for (uint32_t slot = 0; slot < records_.size(); ++slot) {
        TweenRecord& r = *records_[slot];
        // Children are passed over here because finishing their sequence ends them, without an
        // onKill of their own.
        if (r.alive && r.parent == kNone) Finish(r, true);
    }
}

int TweenManager::RunningCount() const {
    int count = 0;
    for (const auto& r : records_)
        if (r->alive && r->parent == kNone && !r->completed) ++count;
    return count;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (updating_) return;
    updating_ = true;
    running_.insert(running_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    const size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& r = *records_[running_[i]];
        if (!r.alive || r.parent != kNone || r.paused) continue;
        double delta = deltaTime;
        if (r.mode == UpdateMode::Unscaled) {
            delta = unscaledDeltaTime;
        } else if (r.mode == UpdateMode::Clock) {
            const double now = r.clock ? r.clock() : r.lastClock;
            delta = now - r.lastClock;
            r.lastClock = now;
        }
        try {
            Advance(r, delta);
        } catch (...) {
            // Without this reset later updates would return at the guard. The clean-up below is
            // skipped, so dead entries and their slots wait for the next update that runs through.
            updating_ = false;
            throw;
        }
    }
    std::erase_if(running_, [this](uint32_t slot) {
        const TweenRecord& r = *records_[slot];
        return !r.alive || r.parent != kNone;
    });
    // A tween made and killed during this update is still waiting to start: drop it there too,
    // or its slot, once reused, would be run twice.
    std::erase_if(pending_, [this](uint32_t slot) { return !records_[slot]->alive; });
    // Only now does neither list hold the dead slots, so NewRecord may hand them out.
    freeSlots_.insert(freeSlots_.end(), pendingFree_.begin(), pendingFree_.end());
    pendingFree_.clear();
    updating_ = false;
}

void TweenManager::Advance(TweenRecord& r, double delta) {
    if (r.Gone()) {
        // Its object is gone: nothing of it may be touched, callbacks included.
        r.onComplete = nullptr;
        r.onKill = nullptr;
        Finish(r, false);
        return;
    }
    Goto(r, r.elapsed + std::max(0.0, delta));
}

void TweenManager::Goto(TweenRecord& r, double position) {
    const double span = r.Span();
    position = std::min(position, span);
    const double previous = r.elapsed;
    // Goto only moves forward; a sequence that loops first sets a child's elapsed time back to 0.
    if (position < previous) return;
    r.elapsed = position;
    // Within the delay nothing is read or written. The `started` test lets a tween of zero length
    // run at its first position of 0, although the position has not changed.
    if (position < r.delay || (position == previous && r.started)) return;
    if (!r.started) {
        r.started = true;
        // Read here and not at creation, so the tween starts from the value as it stands once the
        // delay is over.
        if (r.get && r.channels > 0) r.get(r.from);
        if (r.isSequence) SortItems(r);
    }
    const uint32_t generation = r.generation;
    if (r.isSequence) {
        GotoSequence(r, std::max(0.0, previous - r.delay), position - r.delay);
    } else {
        ApplyValue(r, position - r.delay);
    }
    if (!r.alive || r.generation != generation) return;
    if (r.onUpdate) r.onUpdate();
    if (!r.alive || r.generation != generation) return;
    if (position >= span && !r.completed) {
        r.completed = true;
        if (r.onComplete) {
            // A copy keeps the function alive should the callback replace it, and leaves the
            // original for a child that completes again in its sequence's next loop.
            auto callback = r.onComplete;
            callback();
        }
        // A completed child stays alive, since its sequence may loop and run it again.
        if (r.alive && r.generation == generation && r.parent == kNone) Finish(r, true);
    }
}

void TweenManager::ApplyValue(TweenRecord& r, double position) {
    if (!r.set || r.channels == 0) return;
    double local = r.duration;
    int loop = 0;
    if (r.duration > 0) {
        loop = static_cast<int>(std::floor(position / r.duration));
        // The end belongs to the last loop: with duration 2 and 3 loops, position 6 gives loop 3,
        // cut to 2, and a local time of 2, so t is 1 and not 0.
        if (r.loops > 0 && loop >= r.loops) loop = r.loops - 1;
        local = position - loop * r.duration;
        if (local > r.duration) local = r.duration;
    }
    float t = r.duration > 0 ? static_cast<float>(local / r.duration) : 1.0f;
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    float out[4];
    if (r.isPunch) {
        float swing = 0.0f;
        // `vibrato` counts the half waves, which shrink to nothing at t = 1, so a punch ends on
        // its start value; `elasticity` scales those below zero. With vibrato 2 and elasticity
        // 0.5, t = 0.25 gives 0.75 and t = 0.75 gives -0.125.
        if (t < 1.0f) {
            const float s = static_cast<float>(std::sin(kPi * r.vibrato * t));
            swing = (1.0f - t) * (s < 0 ? s * r.elasticity : s);
        }
        for (int i = 0; i < r.channels; ++i) out[i] = r.from[i] + r.to[i] * swing;
    } else {
        const float e = Evaluate(r.ease, t);
        // The end is written exactly, free of rounding and of whatever the ease returns there.
        for (int i = 0; i < r.channels; ++i) out[i] = t >= 1.0f ? r.to[i] : r.from[i] + (r.to[i] - r.from[i]) * e;
        if (t <= 0.0f)
            for (int i = 0; i < r.channels; ++i) out[i] = r.from[i];
    }
    r.set(out);
}

void TweenManager::SortItems(TweenRecord& r) {
    if (r.itemsSorted) return;
    // Callbacks are ordered by their start, tweens by their end. A tween over 0 to 1 and a
    // callback appended at 1 tie, and the stable sort keeps the tween first, so the callback finds
    // it at its end.
    std::stable_sort(r.items.begin(), r.items.end(), [this](const TweenRecord::Item& a, const TweenRecord::Item& b) {
        const double sa = a.child == kNone ? 0.0 : records_[a.child]->Span();
        const double sb = b.child == kNone ? 0.0 : records_[b.child]->Span();
        return a.EventTime(sa) < b.EventTime(sb);
    });
    r.itemsSorted = true;
}

void TweenManager::GotoSequence(TweenRecord& r, double from, double to) {
    const uint32_t generation = r.generation;
    const double length = r.duration;
    // The stretch from..to in whole loops: each loop's part is walked once, in order, so that
    // a long jump runs every callback it passes once per loop.
    auto walk = [&](double a, double b, bool fromLoopStart) {
        for (size_t i = 0; i < r.items.size(); ++i) {
            if (!r.alive || r.generation != generation) return;
            const TweenRecord::Item& item = r.items[i];
            if (item.child == kNone) {
                // A callback on the lower bound was run by the step that ended there, so the bound
                // counts only at a loop's start.
                const bool after = fromLoopStart ? item.start >= a : item.start > a;
                if (after && item.start <= b && item.callback) {
                    auto callback = item.callback;
                    callback();
                }
                continue;
            }
            TweenRecord& c = *records_[item.child];
            if (!c.alive || c.generation != item.childGeneration || c.Gone()) continue;
            const double end = item.start + c.Span();
            // A child moves while the step overlaps it and is capped at its own end, so a jump
            // past it still completes it.
            if (b >= item.start && (a < end || (fromLoopStart && a <= end))) Goto(c, std::min(b, end) - item.start);
        }
    };
    // A sequence of no length has its items at 0 and would divide by zero below.
    if (length <= 0) {
        walk(0, 0, from == 0);
        return;
    }
    // With length 2, a step from 1.5 to 4.5 walks 1.5 to 2, then 0 to 2, then 0 to 0.5, as loops
    // 0, 1 and 2.
    int loopFrom = static_cast<int>(std::floor(from / length));
    int loopTo = static_cast<int>(std::floor(to / length));
    if (r.loops > 0) {
        loopFrom = std::min(loopFrom, r.loops - 1);
        // Keeps the exact end inside the last loop; otherwise one loop too many would open and run
        // the callbacks at 0 again.
        loopTo = std::min(loopTo, r.loops - 1);
    }
    for (int loop = loopFrom; loop <= loopTo; ++loop) {
        if (!r.alive || r.generation != generation) return;
        const double base = loop * length;
        const bool loopStart = loop != loopFrom || from == 0;
        if (loop != loopFrom) {
            // A new loop: every inner tween runs again from its start.
            for (auto& item : r.items) {
                if (item.child == kNone) continue;
                TweenRecord& c = *records_[item.child];
                if (!c.alive || c.generation != item.childGeneration) continue;
                // `started` stays set, so the start value read in the first loop is used again.
                c.elapsed = 0;
                c.completed = false;
            }
        }
        const double a = loop == loopFrom ? from - base : 0.0;
        const double b = std::min(length, to - base);
        walk(a, b, loopStart);
    }
}

void TweenManager::Finish(TweenRecord& r, bool runKill) {
    if (!r.alive) return;
    // Marked dead before anything else, so handles no longer find the record and a nested Finish
    // on it returns at once.
    r.alive = false;
    ++r.generation;
    for (auto& item : r.items)
        if (item.child != kNone && records_[item.child]->alive && records_[item.child]->generation == item.childGeneration) {
            records_[item.child]->parent = kNone;
            records_[item.child]->onKill = nullptr;
            Finish(*records_[item.child], false);
        }
    auto onKill = std::move(r.onKill);
    r.get = nullptr;
    r.set = nullptr;
    r.onUpdate = nullptr;
    r.clock = nullptr;
    // Reused only after the next update has dropped it from the running list.
    pendingFree_.push_back(r.slot);
    // Called last, when the record is already retired, so the callback may create tweens or kill
    // others.
    if (runKill && onKill) onKill();
}

}  // namespace cb::platform::anim
