// prefab_lint CONTENT [PATH...]: checks prefab documents (see PrefabLintTool.h).

#include <iostream>
#include <string>
#include <vector>

#include "PrefabLintTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return cb::tools::RunPrefabLint(args, std::cerr);
}
