/*
 * Turns runtime type information into readable names through the C++ ABI's demangler.
 */
#include "core/common/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace cb::core {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    if (status == 0 && demangled) return demangled.get();
    return type.name();
}

}  // namespace cb::core
