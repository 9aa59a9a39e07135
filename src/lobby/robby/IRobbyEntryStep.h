#pragma once
// One step of what the lobby does each time it is entered (see RobbyEntryFlow). Steps are made
// anew for each entry and keep nothing between entries.

#include <string_view>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::lobby {

class IRobbyEntryStep {
public:
    virtual ~IRobbyEntryStep() = default;
    // The step's class name, as the entry flow's log names it.
    virtual std::string_view Name() const = 0;
    virtual platform::async::Task<void> RunAsync(platform::async::CancellationToken token) = 0;
};

}  // namespace cb::lobby
