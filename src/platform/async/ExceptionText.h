#pragma once
// The full text of a failure for the log: its type name and its message ("std::runtime_error:
// boom"). C++ exceptions carry no stack trace, so none is written.

#include <exception>
#include <string>

namespace cb::platform::async {

std::string DescribeException(const std::exception_ptr& failure);
// The failure's type name alone ("std::runtime_error"); empty for none.
std::string ExceptionTypeName(const std::exception_ptr& failure);
// The failure's message alone; empty for none or for a failure that is no std::exception.
std::string ExceptionMessage(const std::exception_ptr& failure);

}  // namespace cb::platform::async
