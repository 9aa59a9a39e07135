#pragma once
// What a desktop stand-in of a phone service was asked, in order, for tests to assert on; each
// call is also written to the log as "[<Service>] <call>". A stand-in can be told to fail its
// calls (they then throw PlatformError, as the platform bridge would).

#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::device {

class CallJournal {
public:
    explicit CallJournal(std::string service) : service_(std::move(service)) {}

    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // While failing, every call is still recorded and then throws PlatformError.
    void SetFailing(bool failing) { failing_ = failing; }
    bool Failing() const { return failing_; }

protected:
    // Records and logs the call; throws PlatformError when failing.
    void Record(std::string call);

private:
    std::string service_;
    std::vector<std::string> calls_;
    bool failing_ = false;
};

}  // namespace cb::platform::device
