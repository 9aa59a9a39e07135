#include "platform/device/CallJournal.h"

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/device/PlatformError.h"

namespace cb::platform::device {

void CallJournal::Record(std::string call) {
    log::Info(fmt::format("[{}] {}{}", service_, call, failing_ ? " (fails)" : ""));
    calls_.push_back(std::move(call));
    // The text was moved into the list above, so the message reads it back from there.
    if (failing_) throw PlatformError(fmt::format("{}: {} failed", service_, calls_.back()));
}

}  // namespace cb::platform::device
