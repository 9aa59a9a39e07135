#pragma once
// Something that can be ended: a subscription, a group of subscriptions. Dispose() may be
// called any number of times; only the first does anything.

namespace cb {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace cb
