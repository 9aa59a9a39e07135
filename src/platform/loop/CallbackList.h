#pragma once
// An ordered list of callbacks that may be changed while it is being invoked: a callback added
// during an invocation first runs in the next one; one removed during it is skipped from then
// on. Subscription handles may outlive the list. Internal to the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/loop/Subscription.h"

namespace cb::loop::detail {

template <class... Args>
class CallbackList {
public:
    Subscription Add(std::function<void(Args...)> callback) {
        if (!callback) return {};
        const uint64_t id = core_->NextId++;
        core_->Entries.push_back(std::make_unique<Entry>(Entry{id, std::move(callback), false}));
        std::weak_ptr<Core> weak = core_;
        return Subscription([weak, id] {
            if (auto core = weak.lock()) core->Remove(id);
        });
    }

    // Calls every callback; a failing one is handed to onFailure and the others still run.
    template <class OnFailure>
    void Invoke(OnFailure&& onFailure, Args... args) {
        std::shared_ptr<Core> core = core_;
        ++core->Depth;
        const std::size_t count = core->Entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry* entry = core->Entries[i].get();  // stable even if the vector grows
            if (entry->Removed) continue;
            try {
                entry->Callback(args...);
            } catch (...) {
                onFailure(std::current_exception());
            }
        }
        if (--core->Depth == 0) core->Compact();
    }

    std::size_t Count() const {
        std::size_t count = 0;
        for (const auto& entry : core_->Entries) count += entry->Removed ? 0 : 1;
        return count;
    }

private:
    struct Entry {
        uint64_t Id;
        std::function<void(Args...)> Callback;
        bool Removed;
    };
    struct Core {
        std::vector<std::unique_ptr<Entry>> Entries;
        uint64_t NextId = 1;
        int Depth = 0;
        bool Dirty = false;

        void Remove(uint64_t id) {
            for (auto& entry : Entries) {
                if (entry->Id == id && !entry->Removed) {
                    entry->Removed = true;
                    Dirty = true;
                }
            }
            if (Depth == 0) Compact();
        }
        void Compact() {
            if (!Dirty) return;
            std::erase_if(Entries, [](const std::unique_ptr<Entry>& entry) { return entry->Removed; });
            Dirty = false;
        }
    };

    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace cb::loop::detail
