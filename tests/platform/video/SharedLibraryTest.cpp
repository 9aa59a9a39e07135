/*
 * Checks loading a library at run time and looking up its functions, with strlen as the known good
 * symbol. Failures come back as results carrying an ErrorKind and a text, so the tests check both.
 */
#include <gtest/gtest.h>

#include "platform/video/SharedLibrary.h"

namespace cb::platform::video {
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
    // Find gives an untyped address, so it is cast to strlen's own signature first. The call
    // proves the address is real: "four" gives 4.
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
    // Default-built, with no library behind it: the kind is Unavailable, which callers can tell
    // from a missing function's NotFound.
    const SharedLibrary never;
    const auto found = never.Find("strlen");
    EXPECT_FALSE(found.Ok());
    EXPECT_EQ(found.Kind, ErrorKind::Unavailable);
}

}  // namespace
}  // namespace cb::platform::video
