#pragma once
// A command: Execute(parameter) tells the subscribers when the command can execute and
// answers whether it did. CanExecute() is a reactive property its owner sets (and views watch).

#include <functional>

#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"
#include "platform/reactive/Subscription.h"

namespace cb::platform::reactive {

struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T = Unit>
class ReactiveCommand {
public:
    explicit ReactiveCommand(bool canExecute = true) : canExecute_(canExecute) {}
    ReactiveCommand(const ReactiveCommand&) = delete;
    ReactiveCommand& operator=(const ReactiveCommand&) = delete;

    ReactiveProperty<bool>& CanExecute() noexcept { return canExecute_; }
    const ReactiveProperty<bool>& CanExecute() const noexcept { return canExecute_; }

    bool Execute(const T& parameter = T{}) {
        if (!canExecute_.Value() || executed_.IsDisposed()) return false;
        executed_.OnNext(parameter);
        return true;
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onExecute) {
        return executed_.Subscribe(std::move(onExecute));
    }

    // Ends every subscription; the command can no longer execute.
    void Dispose() {
        executed_.Dispose();
        canExecute_.SetValue(false);
        canExecute_.Dispose();
    }

private:
    ReactiveProperty<bool> canExecute_;
    Subject<T> executed_;
};

}  // namespace cb::platform::reactive
