/*
 * Turns a captured exception into text by rethrowing it and catching it again, since an
 * exception_ptr offers no portable access to the object it holds. A std::exception yields its
 * dynamic type and its what() text; other thrown values have a type name at most.
 */
#include "platform/async/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace cb::platform::async {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. When it reports
    // failure the mangled name is used as it is.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}
}  // namespace

std::string DescribeException(const std::exception_ptr& failure) {
    if (!failure) return "(no failure)";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return ExceptionTypeName(failure) + ": " + e.what();
    } catch (...) {
        // Within a catch (...) the C++ ABI still knows the type being handled, so a thrown int
        // reads "int: (not a std::exception)".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? ExceptionTypeName(failure) + ": (not a std::exception)" : std::string("unknown failure");
    }
}

std::string ExceptionTypeName(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return Demangle(typeid(e).name());
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? Demangle(type->name()) : std::string("unknown failure");
    }
}

std::string ExceptionMessage(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace cb::platform::async
