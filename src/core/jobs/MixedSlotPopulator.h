#pragma once
// Keeps a row of spawned views in step with a list of wanted kinds: views whose kind already
// matches their slot stay, the others and any surplus are destroyed, and the missing ones are
// spawned one after another in slot order. Each view is reported to the caller (apply) when it
// is kept or created.
//
// TKind is compared by value (operator==). TView is a nullable handle (a pointer, shared_ptr,
// engine Ref...): a default-constructed TView is "no view", and it converts to bool.
//
// A reconcile started while an older one still awaits a spawn supersedes it: the older one
// destroys the view it receives and ends with false, leaving the slots to the newer one.
// DestroyAll supersedes every running reconcile the same way, so none of them writes into a
// slot that DestroyAll removed. A callback (apply, destroy) that starts another reconcile or
// calls DestroyAll also supersedes the running one, which then stops at once.
//
// Main thread only. The populator must outlive its reconciles.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::core {

template <class TKind, class TView>
class MixedSlotPopulator {
public:
    using SpawnFunction = std::function<platform::async::Task<TView>(const TKind& kind, int32_t slotIndex, platform::async::CancellationToken ct)>;
    using DestroyFunction = std::function<void(const TView& view)>;
    using ApplyFunction = std::function<void(int32_t slotIndex, const TView& view, bool isNew)>;

    // A missing operation is a caller fault (std::invalid_argument naming "spawn" or "destroy").
    MixedSlotPopulator(SpawnFunction spawn, DestroyFunction destroy) : _spawn(std::move(spawn)), _destroy(std::move(destroy)) {
        if (!_spawn) throw std::invalid_argument("spawn");
        if (!_destroy) throw std::invalid_argument("destroy");
    }
    MixedSlotPopulator(const MixedSlotPopulator&) = delete;
    MixedSlotPopulator& operator=(const MixedSlotPopulator&) = delete;

    // One view per slot; an empty handle while its view is being spawned or when a reconcile
    // stopped before reaching it.
    const std::vector<TView>& Views() const noexcept { return _views; }

    // True when every slot has its view; false when superseded. A failed or cancelled spawn
    // ends it with that failure (the token is only passed to spawn); slots not yet filled stay
    // empty and a later reconcile spawns them. A spawn that gives no view is such a failure
    // (std::logic_error). An empty list of kinds destroys every view.
    platform::async::Task<bool> ReconcileAsync(std::vector<TKind> needed, ApplyFunction apply = {}, platform::async::CancellationToken ct = {}) {
        const uint32_t version = ++_version;
        const std::size_t n = needed.size();

        // Trim surplus slots from the back.
        while (_views.size() > n) {
            TView last = std::move(_views.back());
            _views.pop_back();
            _kinds.pop_back();
            if (last) {
                _destroy(last);
                if (_version != version) co_return false;
            }
        }
        // Keep matching views; clear the others.
        for (std::size_t i = 0; i < _views.size(); ++i) {
            if (_views[i] && _kinds[i] == needed[i]) {
                if (apply) {
                    const TView kept = _views[i];  // a copy: apply may empty the slots
                    apply(static_cast<int32_t>(i), kept, false);
                    if (_version != version) co_return false;
                }
                continue;
            }
            TView old = std::exchange(_views[i], TView{});
            _kinds[i] = needed[i];
            if (old) {
                _destroy(old);
                if (_version != version) co_return false;
            }
        }
        // Grow.
        for (std::size_t i = _views.size(); i < n; ++i) {
            _views.push_back(TView{});
            _kinds.push_back(needed[i]);
        }
        // Fill the empty slots one at a time, in slot order.
        for (std::size_t i = 0; i < n; ++i) {
            if (_views[i]) continue;
            TView view = co_await _spawn(needed[i], static_cast<int32_t>(i), ct);
            if (_version != version || i >= _views.size()) {
                if (view) _destroy(view);
                co_return false;
            }
            if (!view) {
                throw std::logic_error("[MixedSlotPopulator] The spawn of slot " + std::to_string(i) + " gave no view");
            }
            _views[i] = view;
            if (apply) {
                apply(static_cast<int32_t>(i), view, true);
                if (_version != version) co_return false;
            }
        }
        co_return true;
    }

    // Destroys every present view in slot order and empties both lists; every reconcile still
    // running is superseded.
    void DestroyAll() {
        ++_version;
        std::vector<TView> views = std::move(_views);
        _views.clear();
        _kinds.clear();
        for (const TView& view : views) {
            if (view) _destroy(view);
        }
    }

private:
    SpawnFunction _spawn;
    DestroyFunction _destroy;
    std::vector<TView> _views;
    std::vector<TKind> _kinds;
    uint32_t _version = 0;
};

}  // namespace cb::core
