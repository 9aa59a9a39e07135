#pragma once
// A multicast chain of callbacks with identity: a `Callback` is a shared handle to a function,
// so the same callback can be found again (removed, or kept from being added twice), which a
// plain std::function cannot. Adding appends; removing takes out one occurrence; invoking runs
// the chain as it was when the call began.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cb::core {

template <class... Args>
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F f) : fn_(std::make_shared<std::function<void(Args...)>>(std::move(f))) {}
    explicit operator bool() const { return fn_ && *fn_; }
    void operator()(Args... args) const {
        if (*this) (*fn_)(args...);
    }
    friend bool operator==(const Callback& a, const Callback& b) { return a.fn_ == b.fn_; }

private:
    std::shared_ptr<std::function<void(Args...)>> fn_;
};

template <class... Args>
class CallbackChain {
public:
    using Item = Callback<Args...>;
    void Add(Item c) {
        if (c) items_.push_back(std::move(c));
    }
    // Takes out the first occurrence; false when the callback is not in the chain.
    bool Remove(const Item& c) {
        auto it = std::find(items_.begin(), items_.end(), c);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    bool Empty() const { return items_.empty(); }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    void Invoke(Args... args) const {
        const std::vector<Item> snapshot = items_;
        for (const auto& c : snapshot) c(args...);
    }

private:
    std::vector<Item> items_;
};

}  // namespace cb::core
