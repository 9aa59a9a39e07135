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
