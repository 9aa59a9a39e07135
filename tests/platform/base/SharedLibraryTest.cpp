/*
 * Opens the C library through SharedLibrary, looks functions up by name and calls them through the
 * addresses that come back. Open, Find and LoadSharedFunctions each answer a result with Ok, Kind
 * and Error, so failures are checked as values and not caught as exceptions. The table tests pass
 * the loader a list of library names and a callback that binds each member of a StringFunctions
 * record to a name.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/SharedLibrary.h"

namespace cb {
namespace {

// The C library is there on every machine the program runs on.
constexpr const char* kPresent = "libc.so.6";

TEST(SharedLibraryTest, OpensALibraryByNameAndFindsItsFunctions) {
    auto library = SharedLibrary::Open(kPresent);
    ASSERT_TRUE(library.Ok()) << library.Error;
    EXPECT_EQ(library.Value.Name(), kPresent);
    const auto found = library.Value.Find("strlen");
    ASSERT_TRUE(found.Ok()) << found.Error;
    using Strlen = size_t (*)(const char*);
    // Find gives an address without a function type, so the cast must match the real signature of
    // strlen; calling through a wrong type is undefined.
    EXPECT_EQ(reinterpret_cast<Strlen>(found.Value)("four"), 4u);
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsNotFoundWithItsName) {
    const auto missing = SharedLibrary::Open("libcb-no-such-library.so.0");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Kind, ErrorKind::NotFound);
    EXPECT_NE(missing.Error.find("libcb-no-such-library.so.0"), std::string::npos) << missing.Error;

    auto library = SharedLibrary::Open(kPresent);
    ASSERT_TRUE(library.Ok()) << library.Error;
    const auto none = library.Value.Find("cb_no_such_function");
    EXPECT_FALSE(none.Ok());
    EXPECT_EQ(none.Kind, ErrorKind::NotFound);
    EXPECT_NE(none.Error.find("cb_no_such_function"), std::string::npos) << none.Error;
}

TEST(SharedLibraryTest, NothingIsFoundInALibraryNeverOpened) {
    // A default-constructed library answers Unavailable, which keeps "nothing was opened" apart
    // from NotFound, the answer of an opened library that lacks the name.
    const SharedLibrary never;
    const auto found = never.Find("strlen");
    EXPECT_FALSE(found.Ok());
    EXPECT_EQ(found.Kind, ErrorKind::Unavailable);
}

// Taking each type from the C declaration keeps the table in step with the real signatures. The
// leading :: names the global function and not the member being declared with the same name.
struct StringFunctions {
    decltype(&::strlen) strlen = nullptr;
    decltype(&::strcmp) strcmp = nullptr;
};

TEST(SharedFunctionsTest, ATableIsTakenFromTheFirstLibraryThatHasEachFunction) {
    const auto table = LoadSharedFunctions<StringFunctions>({"libm.so.6", kPresent}, [](SharedFunctions& from, StringFunctions& to) {
        from.Bind(to.strlen, "strlen");
        from.Bind(to.strcmp, "strcmp");
    });
    ASSERT_TRUE(table.Ok()) << table.Error;
    EXPECT_EQ(table.Value.strlen("abc"), 3u);
    EXPECT_EQ(table.Value.strcmp("a", "a"), 0);
}

TEST(SharedFunctionsTest, TheFirstLibraryMissingOrFunctionMissingIsTheFailure) {
    struct Case {
        std::initializer_list<const char*> libraries;
        const char* function;
        const char* named;  // what the failure's text names
    };
    // Every listed library must open: the first row asks only for functions that kPresent has, yet
    // the missing second library fails the load. In the second row strcmp could be bound, but one
    // missing function is enough to fail the whole table.
    const Case cases[] = {
        {{kPresent, "libcb-no-such-library.so.0"}, "strlen", "libcb-no-such-library.so.0"},
        {{kPresent}, "cb_no_such_function", "cb_no_such_function"},
    };
    for (const Case& c : cases) {
        const auto table = LoadSharedFunctions<StringFunctions>(c.libraries, [&](SharedFunctions& from, StringFunctions& to) {
            from.Bind(to.strlen, c.function);
            from.Bind(to.strcmp, "strcmp");
        });
        EXPECT_FALSE(table.Ok()) << c.named;
        EXPECT_EQ(table.Kind, ErrorKind::NotFound) << c.named;
        EXPECT_NE(table.Error.find(c.named), std::string::npos) << table.Error;
    }
}

}  // namespace
}  // namespace cb
