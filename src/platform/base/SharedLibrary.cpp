/*
 * Loads shared libraries at run time and looks up functions in them by name, turning the loader's
 * failures into Results. SharedFunctions opens a list of libraries and searches them in order,
 * remembering its first failure in outcome_.
 */
#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

namespace cb {

namespace {

std::string LoaderError(const std::string& fallback) {
    // dlerror also clears the pending error and may return null, hence the fallback.
    const char* reason = dlerror();
    return reason != nullptr ? std::string(reason) : fallback;
}

}  // namespace

Result<SharedLibrary> SharedLibrary::Open(const std::string& name) {
    // Resolved whole now, so a missing function shows here rather than at a later call; local,
    // so its names do not take part in resolving anyone else's.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return Result<SharedLibrary>::Failure(ErrorKind::NotFound, LoaderError(name + " does not load"));
    SharedLibrary library;
    library.handle_ = handle;
    library.name_ = name;
    return Result<SharedLibrary>::Success(std::move(library));
}

Result<void*> SharedLibrary::Find(const char* symbol) const {
    // Checked first because on Linux a null handle is RTLD_DEFAULT, and dlsym would search the
    // program's global symbols instead.
    if (handle_ == nullptr) return Result<void*>::Failure(ErrorKind::Unavailable, std::string("no library is open to find ") + symbol);
    (void)dlerror();
    // Any older error was cleared just before, so a text read after this call belongs to this
    // lookup.
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) return Result<void*>::Failure(ErrorKind::NotFound, LoaderError(name_ + " has no " + symbol));
    return Result<void*>::Success(address);
}

SharedFunctions::SharedFunctions(std::initializer_list<const char*> libraries) {
    libraries_.reserve(libraries.size());
    for (const char* name : libraries) {
        auto opened = SharedLibrary::Open(name);
        if (!opened.Ok()) {
            outcome_ = Result<void>::FailureOf(opened);
            return;
        }
        libraries_.push_back(std::move(opened.Value));
    }
}

void* SharedFunctions::Find(const char* name) {
    // After one failure every later lookup returns null at once, so a caller can look up many
    // names and check the outcome once, still seeing the first cause.
    if (!outcome_.Ok()) return nullptr;
    for (const SharedLibrary& library : libraries_) {
        const auto found = library.Find(name);
        // The earliest listed library that has the name wins.
        if (found.Ok()) return found.Value;
    }
    std::string where;
    for (const SharedLibrary& library : libraries_) where += (where.empty() ? "" : ", ") + library.Name();
    outcome_ = Result<void>::Failure(ErrorKind::NotFound, "no " + std::string(name) + " in " + where);
    return nullptr;
}

}  // namespace cb
