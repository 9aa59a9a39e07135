// lang_lint [--glyphs RANGES] [--prefabs DIR]... [--sources DIR]... LANGUAGE_JSON...
//
// Checks language tables as the build ships them: the file must be a JSON object of sheets,
// each an array of row objects with a unique non-empty "Key"; every text must be translated
// into every locale, drawable by the font and keep the markup tokens of the Korean source.
// Stale notes are reported as warnings. Every text key ("Code.") of a prefab document under a
// --prefabs folder must be a key of the tables, and so must every whole text key that a C++ source
// (.h, .cpp) under a --sources folder names in a string literal. Exit status 1 on any error, 2 on
// bad usage.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/language/LanguageCoverage.h"
#include "text/language/LanguageDataParser.h"
#include "text/language/LocalizationLint.h"

namespace {

using cb::text::LanguageCoverage;
using cb::text::LanguageDataParser;
using cb::text::LocalizationLint;

const std::vector<std::string> kLanguages = {"ko-KR", "en-US"};

struct Reporter {
    std::string File;
    int Errors = 0;
    int Warnings = 0;

    void Error(const std::string& where, const std::string& message) {
        std::cerr << File << ": " << where << ": error: " << message << "\n";
        ++Errors;
    }
    void Warning(const std::string& where, const std::string& message) {
        std::cerr << File << ": " << where << ": warning: " << message << "\n";
        ++Warnings;
    }
};

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// "line L, column C" of a byte offset.
std::string Position(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool ReadGlyphRanges(const std::string& path, std::set<char32_t>& allowed) {
    std::string text;
    if (!ReadFile(path, text)) {
        std::cerr << path << ": error: cannot read the glyph ranges\n";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string range;
        if (!(words >> range)) continue;
        const auto dash = range.find('-');
        try {
            size_t used = 0;
            const std::string firstText = range.substr(0, dash);
            const unsigned long first = std::stoul(firstText, &used, 16);
            if (used != firstText.size()) throw std::invalid_argument("trailing text");
            unsigned long last = first;
            if (dash != std::string::npos) {
                const std::string lastText = range.substr(dash + 1);
                last = std::stoul(lastText, &used, 16);
                if (used != lastText.size()) throw std::invalid_argument("trailing text");
            }
            if (last < first || last > 0x10FFFF) throw std::out_of_range("range");
            for (unsigned long c = first; c <= last; ++c) allowed.insert(static_cast<char32_t>(c));
        } catch (const std::exception&) {
            std::cerr << path << ":" << number << ": error: not a code point range: '" << range << "'\n";
            ok = false;
        }
    }
    return ok;
}

// keys: every key of the table is added to it.
void LintFile(Reporter& report, const std::set<char32_t>& allowed, std::set<std::string>& keys) {
    std::string text;
    if (!ReadFile(report.File, text)) {
        report.Error("file", "cannot read the language table");
        return;
    }
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        report.Error(Position(text, e.byte == 0 ? 0 : e.byte - 1), std::string("malformed JSON: ") + e.what());
        return;
    }
    if (!document.is_object()) {
        report.Error("root", "the language table must be a JSON object of sheets");
        return;
    }
    for (const auto& [sheetName, rows] : document.items()) {
        const std::string sheetWhere = "sheet '" + sheetName + "'";
        if (!rows.is_array()) {
            report.Error(sheetWhere, "a sheet must be an array of rows");
            continue;
        }
        LocalizationLint::Texts texts;
        std::map<std::string, size_t> rowOfKey;  // 1-based row numbers
        size_t rowNumber = 0;
        for (const auto& row : rows) {
            ++rowNumber;
            const std::string rowWhere = sheetWhere + " row " + std::to_string(rowNumber);
            if (!row.is_object()) {
                report.Error(rowWhere, "a row must be an object");
                continue;
            }
            const auto key = row.find("Key");
            if (key == row.end() || !key->is_string() || key->get<std::string>().empty()) {
                report.Error(rowWhere, "the row has no \"Key\" text");
                continue;
            }
            const std::string keyText = key->get<std::string>();
            const std::string where = rowWhere + " key '" + keyText + "'";
            if (auto seen = rowOfKey.find(keyText); seen != rowOfKey.end()) {
                report.Error(where, "duplicate key (first in row " + std::to_string(seen->second) + ")");
                continue;
            }
            rowOfKey.emplace(keyText, rowNumber);
            keys.insert(keyText);
            auto& byLanguage = texts[keyText];
            for (const auto& language : kLanguages) {
                const auto value = row.find(language);
                if (value == row.end() || value->is_null()) continue;
                if (value->is_string()) {
                    byLanguage[language] = value->get<std::string>();
                } else if (value->is_primitive()) {
                    // The game reads other scalars in their text form; say so, but accept it.
                    report.Warning(where, "the " + language + " text is not a JSON string; read as " + value->dump());
                    byLanguage[language] = value->dump();
                } else {
                    report.Error(where, "the " + language + " text must be a JSON string");
                }
            }
        }
        for (const auto& violation : LocalizationLint::Check(texts, allowed, kLanguages)) {
            const auto at = rowOfKey.find(violation.Key);
            const std::string where = sheetWhere + " row " + std::to_string(at == rowOfKey.end() ? 0 : at->second) +
                                      " key '" + violation.Key + "'";
            report.Error(where, violation.ToString());
        }
        // Without game table rows only the stale notes can be checked here.
        for (const auto& finding : LanguageCoverage::Check({}, LanguageDataParser::Parse(text, sheetName))) {
            const auto at = rowOfKey.find(finding.Key);
            const std::string where = sheetWhere + " row " + std::to_string(at == rowOfKey.end() ? 0 : at->second) +
                                      " key '" + finding.Key + "'";
            if (finding.Severity() == cb::text::CoverageSeverity::Error) report.Error(where, finding.ToString());
            else report.Warning(where, finding.ToString());
        }
    }
}

// A text key a file names, with where in the file: ": <JSON path>" or ":<line>".
struct FoundKey {
    std::string Place;
    std::string Key;
};

// Every text key that a file under the folder (with one of the extensions) names must be a key
// of the tables; each one that is not is an error naming the file, the place and the key.
template <class Finder>
int LintFolderKeys(const std::filesystem::path& folder, const std::set<std::string>& keys,
                   const std::vector<std::string>& extensions, const std::string& noun, Finder find) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::cerr << folder.string() << ": error: not a folder of " << noun << "\n";
        return 1;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int errors = 0;
    for (const auto& file : files) {
        std::string text;
        if (!ReadFile(file.string(), text)) {
            std::cerr << file.string() << ": error: cannot read the file\n";
            ++errors;
            continue;
        }
        for (const FoundKey& found : find(text)) {
            if (keys.contains(found.Key)) continue;
            std::cerr << file.string() << found.Place << ": error: the text key '" << found.Key
                      << "' is not in the language table\n";
            ++errors;
        }
    }
    std::cout << folder.string() << ": " << (errors == 0 ? "ok" : "FAILED") << " (" << files.size() << " " << noun
              << ", " << errors << " unknown text keys)\n";
    return errors;
}

// The "text" members of prefab documents.
int LintPrefabKeys(const std::filesystem::path& folder, const std::set<std::string>& keys) {
    return LintFolderKeys(folder, keys, {".json"}, "prefab documents", [](const std::string& text) {
        std::vector<FoundKey> out;
        for (auto& found : LocalizationLint::DocumentTextKeys(text)) out.push_back({": " + found.Path, found.Key});
        return out;
    });
}

// The whole keys that C++ sources name in string literals.
int LintSourceKeys(const std::filesystem::path& folder, const std::set<std::string>& keys) {
    return LintFolderKeys(folder, keys, {".h", ".cpp"}, "sources", [](const std::string& text) {
        std::vector<FoundKey> out;
        for (auto& found : LocalizationLint::SourceTextKeys(text)) out.push_back({":" + std::to_string(found.Line), found.Key});
        return out;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::vector<std::string> prefabFolders;
    std::vector<std::string> sourceFolders;
    std::string glyphs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--glyphs" && i + 1 < argc) {
            glyphs = argv[++i];
        } else if (arg == "--prefabs" && i + 1 < argc) {
            prefabFolders.push_back(argv[++i]);
        } else if (arg == "--sources" && i + 1 < argc) {
            sourceFolders.push_back(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            std::cerr << "usage: lang_lint [--glyphs RANGES] [--prefabs DIR]... [--sources DIR]... LANGUAGE_JSON...\n";
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "usage: lang_lint [--glyphs RANGES] [--prefabs DIR]... [--sources DIR]... LANGUAGE_JSON...\n";
        return 2;
    }
    std::set<char32_t> allowed;
    if (glyphs.empty()) {
        for (char32_t c = 0x20; c < 0x7F; ++c) allowed.insert(c);
        for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) allowed.insert(c);
    } else if (!ReadGlyphRanges(glyphs, allowed)) {
        return 1;
    }
    int errors = 0;
    std::set<std::string> keys;
    for (const auto& file : files) {
        Reporter report{file};
        LintFile(report, allowed, keys);
        errors += report.Errors;
        std::cout << file << ": " << (report.Errors == 0 ? "ok" : "FAILED") << " (" << report.Errors << " errors, "
                  << report.Warnings << " warnings)\n";
    }
    for (const auto& folder : prefabFolders) errors += LintPrefabKeys(folder, keys);
    for (const auto& folder : sourceFolders) errors += LintSourceKeys(folder, keys);
    return errors == 0 ? 0 : 1;
}
