// include_check ROOT RULES [EVERYONE...]: checks every file of src/, tests/, tools/ and bench/
// against the include rule (EVERYONE: targets every file may include); prints one line per
// violation and exits 1 when there is any.
#include <fstream>
#include <iostream>
#include <set>
#include <string>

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
    std::set<std::string> everyone(argv + 3, argv + argc);
    cb::tools::IncludeCheck check(argv[1], cb::tools::IncludeCheck::ReadRules(rules), everyone);
    const auto violations = check.Check({"src", "tests", "tools", "bench"});
    for (const auto& v : violations) std::cout << v.Message() << "\n";
    const auto orphans = check.Orphans({"src", "tests", "tools", "bench"});
    for (const auto& o : orphans) {
        std::cout << o.generic_string() << ": belongs to no target, so nothing builds it (put it in the folder of "
                     "the target it belongs to)\n";
    }
    if (!orphans.empty()) return 1;
    const auto cycles = check.Cycles();
    for (const auto& c : cycles) std::cout << "dependency cycle: " << c << "\n";
    if (!cycles.empty()) return 1;
    if (!violations.empty()) {
        std::cout << violations.size() << " include(s) break the rule; declare the dependency in the "
                     "including target's CMakeLists.txt or move the code to the right layer\n";
        return 1;
    }
    std::cout << "include rule holds\n";
    return 0;
}
