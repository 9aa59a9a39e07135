#pragma once
// The full text of a failure for the log: its type name and its message ("std::runtime_error:
// boom"). C++ exceptions carry no stack trace, so none is written.

#include <exception>
#include <string>

namespace cb::async {

std::string DescribeException(const std::exception_ptr& failure);

}  // namespace cb::async
