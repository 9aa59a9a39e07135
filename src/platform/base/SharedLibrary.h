#pragma once
// Shared libraries opened by name when a feature first needs them, not at program start: a
// library with a large dependency tree costs every command its loading time otherwise, whether
// or not the command uses it (a simulation never plays a video, draws a glyph or sends a
// request). An opened library stays loaded for the rest of the process: the functions resolved
// from it may be held anywhere.
//
// A feature lists the functions it calls as a table, one member per function named as the
// function, and loads the table once:
//
//   #define CB_TTF_FUNCTIONS(X) X(TTF_Init) X(TTF_OpenFont)
//   struct TtfFunctions { CB_TTF_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER) };
//   static const Result<TtfFunctions> ttf = LoadSharedFunctions<TtfFunctions>(
//       {"libSDL2_ttf-2.0.so.0"}, [](SharedFunctions& from, TtfFunctions& to) { CB_TTF_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace cb {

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

// Several libraries opened together, each function taken from the first of them that has it;
// the first library that does not load, or the first function none has, is the failure.
class SharedFunctions {
public:
    explicit SharedFunctions(std::initializer_list<const char*> libraries);

    template <class Function>
    void Bind(Function*& slot, const char* name) {
        slot = reinterpret_cast<Function*>(Find(name));
    }
    const Result<void>& Outcome() const { return outcome_; }

private:
    void* Find(const char* name);

    std::vector<SharedLibrary> libraries_;
    Result<void> outcome_;
};

template <class Table, class BindAll>
Result<Table> LoadSharedFunctions(std::initializer_list<const char*> libraries, BindAll bindAll) {
    SharedFunctions from(libraries);
    Table table{};
    if (from.Outcome().Ok()) bindAll(from, table);
    if (!from.Outcome().Ok()) return Result<Table>::FailureOf(from.Outcome());
    return Result<Table>::Success(table);
}

}  // namespace cb

// A table's member for the function `name`, and its binding inside LoadSharedFunctions' callback.
#define CB_SHARED_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
#define CB_SHARED_FUNCTION_BIND(name) from.Bind(to.name, #name);
