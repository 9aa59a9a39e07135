#pragma once
// The maker of request ids ("request-id"): 26-character ULIDs that increase strictly.

#include <string>

namespace cb::net {

class IRequestIdFactory {
public:
    virtual ~IRequestIdFactory() = default;
    virtual std::string New() = 0;
};

}  // namespace cb::net
