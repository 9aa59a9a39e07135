// content_builder [--bump] CONTENT_DIR OUTPUT_DIR
// Builds OUTPUT_DIR/specdata from the authored content; see README.md.

#include <iostream>
#include <string>
#include <vector>

#include "ContentBuilder.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cb::content::BuildOptions options;
    std::vector<std::string> paths;
    // The flag may stand anywhere; every other argument counts as a path, so three paths bring up
    // the usage message below.
    for (const auto& arg : args) {
        if (arg == "--bump") {
            options.Bump = true;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) {
        std::cerr << "usage: content_builder [--bump] CONTENT_DIR OUTPUT_DIR\n";
        return 2;
    }
    options.ContentDir = paths[0];
    options.OutputDir = paths[1];
    try {
        // Exit status 2 is kept for a bad command line; Run supplies the status otherwise, and an
        // exception that reaches here gives 1.
        return cb::content::ContentBuilder::Run(options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "content_builder: " << e.what() << "\n";
        return 1;
    }
}
