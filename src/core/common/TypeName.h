#pragma once
// Readable names of C++ types for log lines ("cb::profile::UserCurrency"), in place of the
// runtime type names that the log messages mention.

#include <string>
#include <typeinfo>

namespace cb::core {

// The demangled name of the type, or the compiler's raw name when it cannot be demangled.
std::string DemangledTypeName(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
    return DemangledTypeName(typeid(T));
}

}  // namespace cb::core
