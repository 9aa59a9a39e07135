#pragma once
// Where the tests find the checkout's own files (content, fuzz corpora, test data).

#include <string>

namespace cb::testsupport {

// The checkout's root folder. Read from this library rather than compiled into every test
// source, so that a test object is the same in every checkout and a compiler cache shares it.
const std::string& SourceDir();

// A path under the checkout's root, such as SourcePath("content/tables/Buff.json").
std::string SourcePath(const std::string& relative);

}  // namespace cb::testsupport

// The older spelling, for tests written before SourceDir(): std::string(CB_SOURCE_DIR) + "/...".
// Every test program is compiled with this header included first (cb_tests), so those tests
// keep building; new code calls SourceDir() or SourcePath(). The path is known at run time only:
// a literal concatenation ("..." CB_SOURCE_DIR) does not compile.
#define CB_SOURCE_DIR (::cb::testsupport::SourceDir().c_str())
// (CB_TEST_DATA_DIR, the test program's own folder, is defined the same way by cb_tests.)
