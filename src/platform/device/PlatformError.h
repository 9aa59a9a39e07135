#pragma once
// A failed call into a phone service (the platform bridge raised, the service is missing).

#include <stdexcept>

namespace cb::platform::device {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace cb::platform::device
