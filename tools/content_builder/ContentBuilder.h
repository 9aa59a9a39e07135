#pragma once
// The whole content build: authored tables and language table in, the shipped table database
// "specdata" out, checked on the way in (every author's mistake with file, row and column),
// versioned (content/version.json), and loaded back through the game's own loader before it
// replaces the previous output.

#include <filesystem>
#include <iosfwd>

namespace cb::content {

struct BuildOptions {
    std::filesystem::path ContentDir;  // holds tables/, text/language.json and version.json
    std::filesystem::path OutputDir;   // receives "specdata"
    // Raise the version of every part whose digest changed (and record the digest) first.
    bool Bump = false;
};

class ContentBuilder {
public:
    static constexpr const char* OutputFileName = "specdata";

    // 0 when "specdata" was written and passed the gate; 1 on any mistake (each on its own line
    // in err), leaving an earlier output untouched.
    static int Run(const BuildOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace cb::content
