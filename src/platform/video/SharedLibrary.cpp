#include "platform/video/SharedLibrary.h"

#include <dlfcn.h>

namespace cb::platform::video {

namespace {

std::string LoaderError(const std::string& fallback) {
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
    if (handle_ == nullptr) return Result<void*>::Failure(ErrorKind::Unavailable, std::string("no library is open to find ") + symbol);
    (void)dlerror();
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) return Result<void*>::Failure(ErrorKind::NotFound, LoaderError(name_ + " has no " + symbol));
    return Result<void*>::Success(address);
}

}  // namespace cb::platform::video
