#pragma once
// AwaitableUtility::FromResult: an already completed task carrying the given result (nothing
// is allocated and no frame passes when it is awaited).

#include <utility>

#include "platform/async/Task.h"

namespace cb::core {

class AwaitableUtility {
public:
    AwaitableUtility() = default;

    template <class T>
    static platform::async::Task<T> FromResult(T result) {
        return platform::async::Task<T>::FromResult(std::move(result));
    }
};

}  // namespace cb::core
