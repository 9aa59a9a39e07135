/*
 * Turns the build's root macro into one string, made on first use, whose reference stays valid
 * until the program exits.
 */
#include "support/SourceTree.h"

#ifndef CB_SOURCE_DIR_FOR_SUPPORT
#error "the build passes the checkout's root as CB_SOURCE_DIR_FOR_SUPPORT"
#endif

namespace cb::testsupport {

const std::string& SourceDir() {
    static const std::string dir = CB_SOURCE_DIR_FOR_SUPPORT;
    return dir;
}

std::string SourcePath(const std::string& relative) { return SourceDir() + "/" + relative; }

}  // namespace cb::testsupport
