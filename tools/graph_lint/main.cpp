// graph_lint [--dot FILE] PATH...: checks the authored graphs (see GraphLintTool.h).

#include <iostream>
#include <string>
#include <vector>

#include "GraphLintTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return cb::tools::RunGraphLint(args, std::cout, std::cerr);
}
