#pragma once
// A group of disposables ended together: Dispose() ends every member in the order they were
// added, and anything added afterwards is ended at once. Clear() ends the members but keeps
// the group usable. Members are subscriptions or anything else with a Dispose() member.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/reactive/Subscription.h"

namespace cb::platform::reactive {

class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override { Dispose(); }

    template <class D>
        requires(!std::is_lvalue_reference_v<D>) && requires(D& d) { d.Dispose(); }
    void Add(D&& disposable) {
        auto holder = std::make_unique<Holder<std::remove_cvref_t<D>>>(std::move(disposable));
        if (disposed_) {
            holder->Dispose();
            return;
        }
        members_.push_back(std::move(holder));
    }
    // Adds an ending action.
    void Add(std::function<void()> onDispose) { Add(Subscription(std::move(onDispose))); }

    void Dispose() override {
        disposed_ = true;
        Clear();
    }
    void Clear() {
        // A member's ending may add to or clear this group; take the members out first.
        std::vector<std::unique_ptr<IDisposable>> members = std::move(members_);
        members_.clear();
        for (auto& member : members) member->Dispose();
    }

    std::size_t Count() const noexcept { return members_.size(); }
    bool IsDisposed() const noexcept { return disposed_; }

private:
    template <class D>
    struct Holder final : IDisposable {
        explicit Holder(D&& value) : Value(std::move(value)) {}
        void Dispose() override { Value.Dispose(); }
        D Value;
    };

    std::vector<std::unique_ptr<IDisposable>> members_;
    bool disposed_ = false;
};

}  // namespace cb::platform::reactive
