#pragma once
// Reactive streams hand out the code base's one subscription handle (platform/base): dropping
// it or calling Dispose() ends it; it may outlive what it subscribed to (disposing it then does
// nothing). Subscription(action) makes a disposable from any ending action.

#include "platform/base/IDisposable.h"
#include "platform/base/Subscription.h"

namespace cb::platform::reactive {

using IDisposable = cb::IDisposable;
using Subscription = cb::Subscription;

}  // namespace cb::platform::reactive
