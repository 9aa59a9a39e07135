// include_check ROOT RULES [--folders=a,b,...] [--layers=FILE] [EVERYONE...]: checks every file of
// the folders (src/, tests/, tools/ and bench/ unless given) against the include rule (EVERYONE:
// targets every file may include) and, with a layer table (FILE: a text holding the "```layers"
// block, ARCHITECTURE.md), every target of src/ and every include against the layers, and every
// file of src/ against its folder's namespace; prints one line per violation and exits 1 when
// there is any. A build without benchmarks leaves bench/ out, since none of its files belongs to
// a target there.
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "IncludeCheck.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: include_check ROOT RULES [EVERYONE...]\n";
        return 2;
    }
    std::ifstream rules(argv[2]);
    if (!rules) {
        std::cerr << "include_check: cannot read " << argv[2] << "\n";
        return 2;
    }
    std::vector<std::string> folders{"src", "tests", "tools", "bench"};
    std::string layersFile;
    int first = 3;
    for (; first < argc && std::string_view(argv[first]).starts_with("--"); ++first) {
        const std::string_view option(argv[first]);
        if (option.starts_with("--folders=")) {
            folders.clear();
            std::string_view list = option.substr(10);
            while (!list.empty()) {
                const auto comma = list.find(',');
                folders.emplace_back(list.substr(0, comma));
                list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
        } else if (option.starts_with("--layers=")) {
            layersFile = std::string(option.substr(9));
        } else {
            std::cerr << "include_check: unknown option " << option << "\n";
            return 2;
        }
    }
    std::set<std::string> everyone(argv + first, argv + argc);
    cb::tools::IncludeCheck check(argv[1], cb::tools::IncludeCheck::ReadRules(rules), everyone);
    if (!layersFile.empty()) {
        std::ifstream layers(layersFile);
        cb::tools::LayerTable table = cb::tools::LayerTable::Read(layers);
        if (!layers.is_open() || table.Empty()) {
            std::cerr << "include_check: no layer table (a \"```layers\" block) in " << layersFile << "\n";
            return 2;
        }
        check.SetLayers(std::move(table));
    }
    const auto layerViolations = check.LayerViolations();
    for (const auto& v : layerViolations) std::cout << v.Message() << "\n";
    const auto violations = check.Check(folders);
    for (const auto& v : violations) std::cout << v.Message() << "\n";
    const auto namespaces = check.NamespaceViolations(folders);
    for (const auto& v : namespaces) std::cout << v.Message() << "\n";
    const auto orphans = check.Orphans(folders);
    for (const auto& o : orphans) {
        std::cout << o.generic_string() << ": belongs to no target, so nothing builds it (put it in the folder of "
                     "the target it belongs to)\n";
    }
    if (!orphans.empty()) return 1;
    const auto cycles = check.Cycles();
    for (const auto& c : cycles) std::cout << "dependency cycle: " << c << "\n";
    if (!cycles.empty()) return 1;
    if (!layerViolations.empty()) {
        std::cout << layerViolations.size() << " target(s) break the layer order; move the code to its layer or the "
                     "layer to its place in the table\n";
        return 1;
    }
    if (!namespaces.empty()) {
        std::cout << namespaces.size() << " namespace(s) are not their folder's; move the names to the folder's "
                     "namespace or the file to the folder its namespace names\n";
        return 1;
    }
    if (!violations.empty()) {
        std::cout << violations.size() << " include(s) break the rule; declare the dependency in the "
                     "including target's CMakeLists.txt or move the code to the right layer\n";
        return 1;
    }
    std::cout << "include rule holds\n";
    return 0;
}
