#pragma once
// A shared library opened by name when a feature first needs it, not at program start: a
// library with a large dependency tree costs every command its loading time otherwise, whether
// or not the command uses it. An opened library stays loaded for the rest of the process (the
// functions resolved from it may be held anywhere).

#include <string>

#include "platform/base/Result.h"

namespace cb::platform::video {

class SharedLibrary {
public:
    // The library by its file name ("libavutil.so.57"), searched where the system loader
    // searches; NotFound with the loader's reason when it is not there or does not load.
    static Result<SharedLibrary> Open(const std::string& name);

    // The address of the named function; NotFound when the library has none by that name.
    Result<void*> Find(const char* symbol) const;

    const std::string& Name() const { return name_; }

private:
    void* handle_ = nullptr;
    std::string name_;
};

}  // namespace cb::platform::video
