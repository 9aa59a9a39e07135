/*
 * Checks a source tree against its build targets and a layer table: which headers a file may
 * include, which namespaces it may declare in, which targets depend upwards, which .cpp files
 * belong to no target and which targets depend on each other in a ring. The constructor turns the
 * target list into two lookups that the checks share: folders ordered deepest first, so the first
 * match is the owner, and targets by name with their dependencies cut down to known targets. Check
 * resolves each quoted include to a file, finds that file's owner and tests it against the layer
 * ranks and the allowed set. The namespace check does not preprocess or parse C++; it reduces the
 * text to tokens and follows braces and statement ends. Paths are kept relative to the root and
 * normalised, because ownership is decided by comparing path components.
 */
#include "IncludeCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <istream>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace cb::tools {

namespace {

// Empty items are dropped, so "a;;b;" gives a and b, and an empty text gives an empty list.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep)) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// Compares whole path components, so src/ui is a prefix of src/ui/a.cpp but not of
// src/uikit/a.cpp. A path is a prefix of itself, and an empty dir is a prefix of everything. A dir
// with a trailing slash ends in an empty component and would not match the files below it.
bool IsPrefix(const fs::path& dir, const fs::path& file) {
    auto d = dir.begin();
    auto f = file.begin();
    for (; d != dir.end(); ++d, ++f) {
        if (f == file.end() || *d != *f) return false;
    }
    return true;
}

// The comparison is case-sensitive, and files with other extensions are not looked at by the
// callers that walk folders.
bool IsSource(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".def";
}

}  // namespace

namespace {

// One token of C++ code with comments, literals and preprocessor lines left out: an identifier,
// "::" or a single punctuation character.
struct CodeToken {
    // An owned copy, so the tokens do not depend on the source text staying alive.
    std::string Text;
    // Counted from 1; the line the token stands on.
    int Line = 0;
    // True for keywords too, so the parser tells "class" or "namespace" from a name by its text.
    bool Ident = false;
};

// The cast matters: the <cctype> functions are undefined for a negative char, which a byte of
// UTF-8 text can be.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One pass in which each branch consumes its piece and moves i past it. "int x = a::b;" gives int,
// x, =, a, ::, b and ;. A branch that jumps over several lines must add their newlines to line
// itself, or later tokens get wrong line numbers.
std::vector<CodeToken> CodeTokens(std::string_view s) {
    std::vector<CodeToken> out;
    int line = 1;
    bool lineStart = true;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // White space leaves lineStart set, so an indented directive is recognised as well; a '#'
        // after other code on the line is plain punctuation.
        if (c == '#' && lineStart) {
            // A directive runs to the first newline not escaped by a backslash.
            while (i < n && s[i] != '\n') {
                // Steps onto the escaped newline here and past it with the shared ++i below, so
                // the loop condition does not see it and the directive goes on.
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++line;
                    ++i;
                } else if (s.substr(i, 2) == "/*") {
                    // A block comment inside a directive may span lines without ending it, so it
                    // is skipped whole and the directive continues after it.
                    const size_t end = s.find("*/", i + 2);
                    const size_t stop = end == std::string_view::npos ? n : end + 2;
                    line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                                        s.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
                    i = stop;
                    continue;
                }
                ++i;
            }
            // The newline is left unread for the main loop, which counts it and sets lineStart
            // again.
            continue;
        }
        lineStart = false;
        if (s.substr(i, 2) == "//") {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (s.substr(i, 2) == "/*") {
            const size_t end = s.find("*/", i + 2);
            // An unclosed comment swallows the rest of the text.
            const size_t stop = end == std::string_view::npos ? n : end + 2;
            line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                                s.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop;
            continue;
        }
        // Numbers come through here as well, since a digit is an identifier character; 0x1F is
        // read as one word and then dropped below.
        if (IsIdentChar(c)) {
            size_t j = i;
            while (j < n && IsIdentChar(s[j])) ++j;
            const std::string_view word = s.substr(i, j - i);
            // A raw string literal: R"delim( ... )delim", with an optional encoding prefix.
            if (j < n && s[j] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                const size_t open = s.find('(', j);
                if (open != std::string_view::npos) {
                    // The closing mark includes the delimiter, so in R"x(a)b)x" the search is for
                    // )x" and the inner parenthesis does not end the literal.
                    const std::string close = ")" + std::string(s.substr(j + 1, open - j - 1)) + "\"";
                    const size_t end = s.find(close, open);
                    const size_t stop = end == std::string_view::npos ? n : end + close.size();
                    line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                                        s.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
                    i = stop;
                    continue;
                }
            }
            // A word that starts with a digit is a number and yields no token. The prefix of an
            // ordinary literal, such as L"a", does become an identifier token, and the literal
            // after it is skipped on the next turn.
            if (!std::isdigit(static_cast<unsigned char>(c))) out.push_back({std::string(word), line, true});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal. That step can carry j past n, which the "<" tests here and in the main loop
            // allow for.
            size_t j = i + 1;
            while (j < n && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            i = j + 1;
            continue;
        }
        // Kept as one token so that a lone ":" can be recognised as the start of an enumeration's
        // underlying type.
        if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            out.push_back({"::", line, false});
            i += 2;
            continue;
        }
        out.push_back({std::string(1, c), line, false});
        ++i;
    }
    return out;
}

// The first character must be a capital letter, the rest capitals, digits or underscores: CB_NAMES
// and T pass, _X and Cb do not.
bool IsMacroName(const std::string& word) {
    return !word.empty() && std::isupper(static_cast<unsigned char>(word[0])) &&
           std::all_of(word.begin(), word.end(), [](char c) {
               return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
           });
}

// Whether [from, to) is nothing but macro invocations ("CB_NAMES(A, ...)"), each with an optional
// ';': what a macro expands to is not looked into.
bool OnlyMacroCalls(const std::vector<CodeToken>& t, size_t from, size_t to) {
    size_t i = from;
    while (i < to) {
        if (!t[i].Ident || !IsMacroName(t[i].Text) || i + 1 >= to || t[i + 1].Text != "(") return false;
        // Finds the parenthesis that closes the call: in "A(b(c))" the depth goes 1, 2, 1, 0. If
        // the range ends first, the call is incomplete and the answer is false.
        int depth = 0;
        for (i = i + 1; i < to; ++i) {
            if (t[i].Text == "(") ++depth;
            if (t[i].Text == ")" && --depth == 0) break;
        }
        if (i >= to) return false;
        ++i;
        if (i < to && t[i].Text == ";") ++i;
    }
    return true;
}

// Whether the statement [from, to) of a namespace's body declares no name of its own: a forward
// declaration of a class or an enumeration, an explicit specialization ("template <>"), a macro
// invocation, or empty.
bool DeclaresNothing(const std::vector<CodeToken>& t, size_t from, size_t to) {
    // The range includes the closing ';' or '}' when the statement has one; for the remainder just
    // before a namespace's own '}' that brace is left out.
    if (from >= to || (to - from == 1 && t[from].Text == ";")) return true;
    if (OnlyMacroCalls(t, from, to)) return true;
    if (to - from >= 3 && t[from].Text == "template" && t[from + 1].Text == "<" && t[from + 2].Text == ">") return true;
    size_t i = from;
    if (t[i].Text == "template") {
        // Skips the template parameter list. The tokenizer emits each '>' separately, so ">>"
        // closes two levels: after "template <class T = A<B>>" i stands on the word that follows.
        int depth = 0;
        for (; i < to; ++i) {
            if (t[i].Text == "<") ++depth;
            if (t[i].Text == ">" && --depth == 0) break;
        }
        ++i;
    }
    // Without a final ';' this is a body, such as a function definition, or a remainder that is
    // not understood; both count as declaring.
    if (i >= to || t[to - 1].Text != ";") return false;
    if (t[i].Text == "class" || t[i].Text == "struct" || t[i].Text == "union") {
        // Exactly the keyword, one name and ';'. Anything longer, such as "struct A { };" or
        // "struct A x;", counts as a declaration.
        return to - i == 3 && t[i + 1].Ident;
    }
    if (t[i].Text != "enum") return false;
    ++i;
    if (i < to && (t[i].Text == "class" || t[i].Text == "struct")) ++i;
    if (i >= to || !t[i].Ident) return false;
    ++i;
    // This read stays in range: the last token is ';' and the one before i was an identifier, so i
    // is at most to - 1.
    if (t[i].Text == ";") return i + 1 == to;
    if (t[i].Text != ":") return false;
    // Allows an underlying type such as std::uint8_t up to the final ';'. The "{" of a full
    // definition fails the test, so the enumeration counts as declared.
    for (++i; i + 1 < to; ++i) {
        if (!t[i].Ident && t[i].Text != "::") return false;
    }
    return true;
}

}  // namespace

// Gives one entry for each namespace block with at least one declaring statement, so a namespace
// opened twice can appear twice. In "namespace cb { namespace a { int x; } }" only cb::a is
// listed, because opening a nested namespace is no declaration of cb. The stack holds every open
// brace, and statements are judged only while its top is a namespace.
std::vector<OpenedNamespace> DeclaringNamespaces(std::string_view source) {
    const std::vector<CodeToken> t = CodeTokens(source);
    struct Open {
        std::string Name;           // empty: a brace of something else
        // This flag, not an empty Name, marks a namespace: an anonymous namespace at file scope
        // has an empty name too.
        bool Namespace = false;
        int Line = 0;
        // Once set it stays set; a single declaring statement is enough.
        bool Declares = false;
        size_t StatementFrom = 0;   // where the current statement of its body began
        int Depth = 0;              // of braces and parentheses inside the current statement
    };
    std::vector<OpenedNamespace> out;
    std::vector<Open> stack;
    // The innermost open namespace, or null at file scope.
    const auto innermost = [&]() -> Open* {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->Namespace) return &*it;
            return nullptr;  // inside a class or function body: not at namespace scope
        }
        return nullptr;
    };
    // Looks past braces that are not namespaces, unlike innermost, because a nested block needs
    // its full outer name. An anonymous namespace takes this name unchanged.
    const auto enclosingName = [&]() {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->Namespace) return it->Name;
        }
        return std::string();
    };
    // Judges the tokens since the last statement end, then starts the next statement at end.
    const auto endStatement = [&](Open& ns, size_t end) {
        if (!DeclaresNothing(t, ns.StatementFrom, end)) ns.Declares = true;
        ns.StatementFrom = end;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        Open* ns = innermost();
        if (t[i].Text == "namespace") {
            size_t j = i + 1;
            std::string written;
            while (j < t.size() && (t[j].Ident || t[j].Text == "::")) {
                // The word inline inside a nested name is no part of it: "a::inline b" is written
                // as a::b.
                if (t[j].Text != "inline") written += t[j].Text;
                ++j;
            }
            // "using namespace x;" and "namespace a = b;" have no brace here. They fall through as
            // ordinary tokens and count as a declaring statement when their ';' comes.
            if (j < t.size() && t[j].Text == "{") {
                // Drops what stood before the keyword, such as a leading inline. This must come
                // before the push_back, which may move the stack's storage and leave ns dangling.
                if (ns) ns->StatementFrom = i;  // the nested namespace is no statement of its parent
                std::string name = enclosingName();
                if (!written.empty()) name = name.empty() ? written : name + "::" + written;
                stack.push_back({name, true, t[i].Line, false, j + 1, 0});
                // Continues after the opening brace, so it is not pushed a second time as a plain
                // one.
                i = j;
                continue;
            }
        }
        if (t[i].Text == "{") {
            // The owner is changed before the push for the same reason: ns points into the stack.
            if (ns) ++ns->Depth;
            stack.push_back({});
            continue;
        }
        if (t[i].Text == "}") {
            // A closing brace with no partner is ignored.
            if (stack.empty()) continue;
            const Open closed = stack.back();
            stack.pop_back();
            if (closed.Namespace) {
                Open mine = closed;
                // Picks up a last statement without ';', such as a macro call right before the
                // closing brace.
                if (mine.StatementFrom < i) endStatement(mine, i);
                if (mine.Declares) out.push_back({mine.Name, mine.Line});
                // innermost is asked again because the pop has uncovered the parent, whose next
                // statement starts after this brace.
                if (Open* parent = innermost()) parent->StatementFrom = i + 1;
                continue;
            }
            Open* owner = innermost();
            // Depth counts parentheses as well as braces, so the "}" in "void f(A a = {});" brings
            // it from 2 to 1 and does not end the statement.
            if (owner && --owner->Depth == 0) {
                // A body ends its statement unless a ';' follows ("struct A { ... };").
                const bool more = i + 1 < t.size() && t[i + 1].Text == ";";
                if (!more) endStatement(*owner, i + 1);
            }
            continue;
        }
        // At file scope or inside a class or function body there is no statement to follow.
        if (!ns) continue;
        if (t[i].Text == "(" || t[i].Text == "[") ++ns->Depth;
        if (t[i].Text == ")" || t[i].Text == "]") --ns->Depth;
        // A ';' within parentheses or brackets leaves the statement open.
        if (t[i].Text == ";" && ns->Depth == 0) endStatement(*ns, i + 1);
    }
    // Entries are added when a block closes, inner before outer, so they are put back in the order
    // in which the blocks open.
    std::sort(out.begin(), out.end(), [](const OpenedNamespace& a, const OpenedNamespace& b) { return a.Line < b.Line; });
    return out;
}

namespace {

// Parts that need no folder of their own: detail, a name with something before "_detail", or a
// name starting with a capital letter.
bool IsFreeNamespacePart(const std::string& part) {
    if (part == "detail" || (part.size() > 7 && part.ends_with("_detail"))) return true;
    return !part.empty() && std::isupper(static_cast<unsigned char>(part[0]));
}

// "cb::a::B" gives cb, a and B. An empty name gives one empty part rather than none.
std::vector<std::string> NamespaceParts(const std::string& ns) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= ns.size()) {
        const size_t sep = ns.find("::", from);
        parts.push_back(ns.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
        if (sep == std::string::npos) break;
        from = sep + 2;
    }
    return parts;
}

}  // namespace

// The folder is relative to src/. For game/battle, cb::game::battle::detail passes, since detail
// is stripped and the rest matches, and so does the shorter cb::game. cb::battle fails because the
// match starts at the first folder, and plain cb fails because nothing is left to match. With
// everyone set, any namespace under cb passes.
bool IsFolderNamespace(const std::string& folder, const std::string& ns, bool everyone) {
    std::vector<std::string> parts = NamespaceParts(ns);
    if (parts.empty() || parts[0] != "cb") return false;
    if (everyone) return true;
    parts.erase(parts.begin());
    while (!parts.empty() && IsFreeNamespacePart(parts.back())) parts.pop_back();
    std::vector<std::string> folders;
    for (const auto& part : fs::path(folder)) folders.push_back(part.string());
    if (parts.empty() || parts.size() > folders.size()) return false;
    return std::equal(parts.begin(), parts.end(), folders.begin());
}

std::string NamespaceViolation::Message() const {
    std::ostringstream out;
    out << File.generic_string() << ":" << Line << ": declares names in namespace " << Namespace
        << ", which is not its folder's (rule: a file under src/ declares in its folder's namespace, " << Expected
        << " or a shorter prefix of it down to its layer's)";
    return out.str();
}

// Tests each file below src/ against the folder it lies in. Files elsewhere and files directly in
// src/ have no folder to match and are passed over.
std::vector<NamespaceViolation> IncludeCheck::NamespaceViolations(const std::vector<std::string>& folders) const {
    std::vector<NamespaceViolation> out;
    for (const auto& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(root_ / folder, ec)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_ / folder, ec)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(fs::relative(entry.path(), root_).lexically_normal());
            }
        }
        // Directory iteration has no fixed order, so the files are sorted to make the result
        // repeatable.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            auto part = file.begin();
            if (part == file.end() || *part != "src") continue;
            const fs::path dir = file.parent_path().lexically_relative("src");
            if (dir.empty() || dir == ".") continue;
            const bool everyone = everyone_.count(OwnerOf(file)) > 0;
            std::ifstream in(root_ / file);
            std::ostringstream text;
            text << in.rdbuf();
            // For src/game/battle/a.h this builds cb::game::battle, which is used in the message
            // alone.
            std::string expected = "cb";
            for (const auto& p : dir) expected += "::" + p.string();
            for (const auto& opened : DeclaringNamespaces(text.str())) {
                if (IsFolderNamespace(dir.generic_string(), opened.Name, everyone)) continue;
                out.push_back({file, opened.Line, opened.Name, expected});
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const NamespaceViolation& a, const NamespaceViolation& b) {
        return a.File != b.File ? a.File < b.File : a.Line < b.Line;
    });
    return out;
}

// Reads the first block fenced with "```layers" and ignores the rest of the document. The order of
// the lines is the ranking, lowest layer first, and only the first word of a line counts. The
// lines base, --- and "ui panels" give the names base and ui with PresentationFrom 1.
LayerTable LayerTable::Read(std::istream& in) {
    LayerTable table;
    std::string line;
    bool inside = false;
    bool lineSeen = false;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        const std::string text = first == std::string::npos ? std::string() : line.substr(first);
        if (!inside) {
            if (text.rfind("```layers", 0) == 0) inside = true;
            continue;
        }
        if (text.rfind("```", 0) == 0) break;
        if (text.empty() || text[0] == '#') continue;
        if (text.rfind("---", 0) == 0) {
            // The number of names read so far is the index of the first layer above the line.
            table.PresentationFrom = table.Names.size();
            lineSeen = true;
            continue;
        }
        if (text[0] == '+') {
            const auto from = text.find_first_not_of(" \t", 1);
            // Takes the first word after the '+'. When no blank follows, the length becomes very
            // large and substr cuts it at the end of the text.
            if (from != std::string::npos) table.Reaching.push_back(text.substr(from, text.find_first_of(" \t", from) - from));
            continue;
        }
        table.Names.push_back(text.substr(0, text.find_first_of(" \t")));
    }
    // With no dividing line the boundary lies past the last layer, so no layer counts as
    // presentation.
    if (!lineSeen) table.PresentationFrom = table.Names.size();
    return table;
}

// The index is the height: a larger number is a higher layer. -1 means the name is not in the
// table, which includes the empty layer of a target outside src/.
int LayerTable::Rank(const std::string& layer) const {
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == layer) return static_cast<int>(i);
    }
    return -1;
}

// The deepest matching entry wins: with engine and engine/ui in the table, engine/ui/text belongs
// to engine/ui. Comparing lengths is enough because all candidates are prefixes of the same
// folder.
std::string LayerTable::LayerOfFolder(const std::string& folder) const {
    const fs::path dir(folder);
    std::string best;
    for (const auto& name : Names) {
        if (name.size() > best.size() && IsPrefix(fs::path(name), dir)) best = name;
    }
    if (!best.empty()) return best;
    // A folder that no entry covers answers with its first component. Rank gives -1 for it, and
    // LayerViolations reports it by that name.
    return dir.empty() ? std::string() : dir.begin()->string();
}

bool LayerTable::MayReachEnginePresentation(const std::string& folder) const {
    return std::any_of(Reaching.begin(), Reaching.end(),
                       [&](const std::string& r) { return IsPrefix(fs::path(r), fs::path(folder)); });
}

bool LayerTable::IsPresentation(const std::string& layer) const {
    const int rank = Rank(layer);
    // The sign is tested first, since -1 converted to size_t would be larger than any boundary.
    return rank >= 0 && static_cast<size_t>(rank) >= PresentationFrom;
}

namespace {

std::string LayerRule(bool crossesLine) {
    return crossesLine ? "(rule: nothing below the presentation line reaches a layer above it)"
                       : "(rule: a layer includes nothing of a layer above its own)";
}

}  // namespace

std::string LayerViolation::Message() const {
    std::ostringstream out;
    // An empty Dependency marks the other kind of violation, a target whose folder has no place in
    // the table.
    if (Dependency.empty()) {
        out << Target << ": its folder src/" << TargetLayer
            << " is no layer of the layer table (every folder directly under src/ is one layer; add it to "
               "the table in ARCHITECTURE.md at its place)";
        return out.str();
    }
    out << Target << " (layer " << TargetLayer << ") declares " << Dependency << " of the higher layer "
        << DependencyLayer << " " << LayerRule(CrossesPresentationLine);
    return out.str();
}

std::string IncludeViolation::Message() const {
    std::ostringstream out;
    // TargetLayer is filled in by Above alone, so an empty one means the include breaks the
    // dependency rule and not the layer rule.
    if (!TargetLayer.empty()) {
        out << File.generic_string() << ":" << Line << ": includes \"" << Include << "\" of " << Target
            << " in layer " << TargetLayer << ", above " << Owner << "'s layer " << OwnerLayer << " "
            << LayerRule(CrossesPresentationLine);
        return out.str();
    }
    out << File.generic_string() << ":" << Line << ": includes \"" << Include << "\" of " << Target << ", but "
        << Owner << " does not declare " << Target
        << " as a dependency (rule: a target includes only its own headers and those of the targets it "
           "declares)";
    return out.str();
}

IncludeCheck::IncludeCheck(fs::path root, std::vector<IncludeTarget> targets, std::set<std::string> everyone)
    : root_(std::move(root)), everyone_(std::move(everyone)) {
    for (auto& t : targets) {
        // Of several targets in one folder (a library and its program), the library owns it.
        const bool library = t.Name.rfind("cb_", 0) == 0;
        // The first target named for a folder keeps it, except that a cb_ name displaces one
        // without that prefix. Between two cb_ targets the first stays.
        bool replace = true;
        for (auto& [dir, name] : dirs_) {
            if (dir == t.Dir) {
                replace = false;
                if (library && name.rfind("cb_", 0) != 0) name = t.Name;
            }
        }
        if (replace) dirs_.emplace_back(t.Dir, t.Name);
        // t is moved from last, after dirs_ has copied its folder and name.
        targets_[t.Name] = std::move(t);
    }
    // Deepest folders come first, so that OwnerOf can return the first match: a file in src/a/b
    // goes to the target of src/a/b and not to that of src/a.
    std::stable_sort(dirs_.begin(), dirs_.end(), [](const auto& a, const auto& b) {
        return std::distance(a.first.begin(), a.first.end()) > std::distance(b.first.begin(), b.first.end());
    });
    // Needs the complete target map, so it runs after the first loop. Dropping unknown names here
    // is what lets Cycles and LayerViolations call targets_.at on a dependency without it
    // throwing.
    for (auto& [name, t] : targets_) {
        std::vector<std::string> ours;
        for (const auto& d : t.Deps) {
            if (targets_.count(d)) ours.push_back(d);
        }
        t.Deps = std::move(ours);
    }
}

// One target a line, as in "cb_x|src/x|0|cb_a;cb_b": name, folder, interface flag, dependencies.
// Blank lines, '#' lines and lines with fewer than three fields are skipped; the fourth field may
// be missing.
std::vector<IncludeTarget> IncludeCheck::ReadRules(std::istream& in) {
    std::vector<IncludeTarget> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::string field;
        std::istringstream parts(line);
        while (std::getline(parts, field, '|')) fields.push_back(field);
        if (fields.size() < 3) continue;
        IncludeTarget t;
        t.Name = fields[0];
        // Normalised because folders are compared by component: "./src/x" must equal "src/x".
        t.Dir = fs::path(fields[1]).lexically_normal();
        t.Interface = fields[2] == "1";
        if (fields.size() > 3) t.Deps = Split(fields[3], ';');
        out.push_back(std::move(t));
    }
    return out;
}

// Relies on the deepest-first order of dirs_. An empty result means that no target's folder
// contains the file.
std::string IncludeCheck::OwnerOf(const fs::path& relative) const {
    for (const auto& [dir, name] : dirs_) {
        if (IsPrefix(dir, relative)) return name;
    }
    return {};
}

// An interface target with no source file directly in its folder. Subfolders are not searched, and
// a folder that cannot be opened counts as having none.
bool IncludeCheck::IsAggregate(const IncludeTarget& t) const {
    if (!t.Interface) return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_ / t.Dir, ec)) {
        if (entry.is_regular_file() && IsSource(entry.path())) return false;
    }
    return true;
}

// The target itself, the targets open to everyone and the direct dependencies. Ordinary
// dependencies are not followed further: if a depends on b and b on c, a may include c only when b
// is an aggregate or a names c itself.
std::set<std::string> IncludeCheck::Allowed(const std::string& target) const {
    std::set<std::string> allowed{target};
    std::vector<std::string> pending(everyone_.begin(), everyone_.end());
    auto it = targets_.find(target);
    if (it != targets_.end()) pending.insert(pending.end(), it->second.Deps.begin(), it->second.Deps.end());
    while (!pending.empty()) {
        const std::string dep = pending.back();
        pending.pop_back();
        // A name already present is not expanded again, which also ends the loop when aggregates
        // refer to each other.
        if (!allowed.insert(dep).second) continue;
        auto d = targets_.find(dep);
        // An aggregate declares what it gathers.
        if (d != targets_.end() && IsAggregate(d->second)) {
            pending.insert(pending.end(), d->second.Deps.begin(), d->second.Deps.end());
        }
    }
    return allowed;
}

fs::path IncludeCheck::Resolve(const fs::path& from, const std::string& include) const {
    // The order decides when several files match: the includer's own folder, then src/, the root
    // and tests/.
    const fs::path candidates[] = {from.parent_path() / include, fs::path("src") / include, fs::path(include),
                                   fs::path("tests") / include};
    for (const auto& c : candidates) {
        const fs::path normal = c.lexically_normal();
        std::error_code ec;
        if (fs::is_regular_file(root_ / normal, ec)) return normal;
    }
    return {};
}

namespace {

// The header of a line `#include "header"` (white space allowed around '#' and before the
// quote), or nothing for any other line.
std::string QuotedInclude(std::string_view line) {
    // Each line is judged alone, so an include in an #if branch counts whichever branch is active.
    // Angle brackets and an empty name give nothing.
    size_t i = 0;
    const auto skipSpace = [&] {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    skipSpace();
    if (i >= line.size() || line[i] != '#') return {};
    ++i;
    skipSpace();
    constexpr std::string_view kInclude = "include";
    if (line.substr(i, kInclude.size()) != kInclude) return {};
    i += kInclude.size();
    skipSpace();
    if (i >= line.size() || line[i] != '"') return {};
    const size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos || close == i + 1) return {};
    return std::string(line.substr(i + 1, close - i - 1));
}

}  // namespace

// Reads one file and charges its includes to owner. It descends into files that no target owns;
// owned files are checked in their own right. reportAs is empty for the starting file and names
// that file at every deeper level.
void IncludeCheck::CheckFile(const fs::path& relative, const std::string& owner, const std::set<std::string>& allowed,
                             std::set<fs::path>& seen, const fs::path& reportAs,
                             std::vector<IncludeViolation>& out) const {
    // Prevents endless recursion when unowned files include each other, and repeated reports when
    // one is reached twice.
    if (!seen.insert(relative).second) return;
    std::ifstream in(root_ / relative);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string include = QuotedInclude(line);
        if (include.empty()) continue;
        const fs::path target = Resolve(relative, include);
        if (target.empty()) continue;  // not ours (a library header written with quotes)
        const std::string of = OwnerOf(target);
        if (of.empty()) {
            // A shared fixture or fuzz body: its includes count as the includer's.
            CheckFile(target, owner, allowed, seen, reportAs.empty() ? relative : reportAs, out);
            continue;
        }
        IncludeViolation v;
        // Above must run first: a forbidden layer is reported even when the dependency is
        // declared, and the call fills in v's layer fields.
        if (!Above(owner, of, v) && allowed.count(of)) continue;
        v.File = relative;
        v.Line = number;
        v.Include = include;
        v.Owner = owner;
        v.Target = of;
        // File and Line point at the shared file that holds the include, so the starting file is
        // named here as well.
        if (!reportAs.empty()) v.Owner += " (through " + reportAs.generic_string() + ")";
        out.push_back(std::move(v));
    }
}

// Empty for an unknown target, one outside src/ or one at src/ itself. Without a layer table the
// first folder under src/ serves as the layer.
std::string IncludeCheck::LayerOf(const std::string& target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return {};
    auto part = it->second.Dir.begin();
    if (part == it->second.Dir.end() || *part != "src") return {};
    if (++part == it->second.Dir.end()) return {};
    if (layers_.Empty()) return part->string();
    return layers_.LayerOfFolder(it->second.Dir.lexically_relative("src").generic_string());
}

bool IncludeCheck::Exempt(const std::string& owner, const std::string& targetLayer) const {
    // Only the engine's own presentation folders (a layer deeper than a folder under src/).
    if (targetLayer.find('/') == std::string::npos) return false;
    auto it = targets_.find(owner);
    return it != targets_.end() &&
           layers_.MayReachEnginePresentation(it->second.Dir.lexically_relative("src").generic_string());
}

// Tells whether target lies in a layer that owner may not reach, and writes to v only when it
// does. With ranks 1 and 3 the include is a violation unless the exemption applies; equal or lower
// ranks pass.
bool IncludeCheck::Above(const std::string& owner, const std::string& target, IncludeViolation& v) const {
    if (layers_.Empty()) return false;
    const std::string ownerLayer = LayerOf(owner);
    const std::string targetLayer = LayerOf(target);
    const int ownerRank = layers_.Rank(ownerLayer);
    const int targetRank = layers_.Rank(targetLayer);
    // An owner missing from the table is not judged here, because LayerViolations reports it. A
    // target missing from the table has rank -1 and passes this test as lower.
    if (ownerRank < 0 || targetRank <= ownerRank) return false;
    if (!layers_.IsPresentation(ownerLayer) && layers_.IsPresentation(targetLayer) && Exempt(owner, targetLayer)) return false;
    v.OwnerLayer = ownerLayer;
    v.TargetLayer = targetLayer;
    v.CrossesPresentationLine = !layers_.IsPresentation(ownerLayer) && layers_.IsPresentation(targetLayer);
    return true;
}

// Applies the layer rule to declared dependencies, whether or not any file includes them.
std::vector<LayerViolation> IncludeCheck::LayerViolations() const {
    std::vector<LayerViolation> out;
    if (layers_.Empty()) return out;
    for (const auto& [name, t] : targets_) {
        const std::string layer = LayerOf(name);
        if (layer.empty()) continue;
        const int rank = layers_.Rank(layer);
        if (rank < 0) {
            out.push_back({name, layer, {}, {}, false});
            // Without a rank there is nothing to compare, so the target's dependencies are left
            // alone.
            continue;
        }
        for (const auto& dep : t.Deps) {
            const std::string depLayer = LayerOf(dep);
            const int depRank = layers_.Rank(depLayer);
            if (depRank <= rank) continue;  // lower, the same, or outside src/ (checked where it lives)
            if (IsPrefix(t.Dir, targets_.at(dep).Dir)) continue;  // an aggregate gathering its own folders
            const bool crosses = !layers_.IsPresentation(layer) && layers_.IsPresentation(depLayer);
            if (crosses && Exempt(name, depLayer)) continue;
            out.push_back({name, layer, dep, depLayer, crosses});
        }
    }
    return out;
}

// Headers are left out on purpose of the test: one without an owner is checked through the files
// that include it.
std::vector<fs::path> IncludeCheck::Orphans(const std::vector<std::string>& folders) const {
    std::vector<fs::path> out;
    for (const auto& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(root_ / folder, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root_ / folder, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
            const fs::path relative = fs::relative(entry.path(), root_).lexically_normal();
            if (OwnerOf(relative).empty()) out.push_back(relative);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A depth-first walk that reports each dependency leading back to a target on the current path.
// With a -> b -> c -> b the path is a, b, c, and the text starts at b: "b -> c -> b". Finished
// targets are not entered again.
std::vector<std::string> IncludeCheck::Cycles() const {
    std::vector<std::string> out;
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    // The lambda receives itself as an argument because it cannot refer to its own name while
    // being initialised.
    auto visit = [&](auto&& self, const std::string& name) -> void {
        state[name] = 1;
        path.push_back(name);
        for (const auto& dep : targets_.at(name).Deps) {
            if (state[dep] == 1) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), dep); it != path.end(); ++it) cycle += *it + " -> ";
                out.push_back(cycle + dep);
            } else if (state[dep] == 0) {
                self(self, dep);
            }
        }
        path.pop_back();
        state[name] = 2;
    };
    for (const auto& [name, t] : targets_) {
        if (state[name] == 0) visit(visit, name);
    }
    return out;
}

// Runs every owned source file of the folders through CheckFile. Results are sorted at the end
// because violations found in shared files carry that file's path, not the one being walked.
std::vector<IncludeViolation> IncludeCheck::Check(const std::vector<std::string>& folders) const {
    std::vector<IncludeViolation> out;
    for (const auto& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(root_ / folder, ec)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_ / folder, ec)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(fs::relative(entry.path(), root_).lexically_normal());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string owner = OwnerOf(file);
            if (owner.empty()) continue;  // checked through whoever includes it
            // A fresh set for each file: a shared body has to be checked again for every includer,
            // since their owners may allow different targets.
            std::set<fs::path> seen;
            CheckFile(file, owner, Allowed(owner), seen, {}, out);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const IncludeViolation& a, const IncludeViolation& b) {
        return a.File != b.File ? a.File < b.File : a.Line < b.Line;
    });
    return out;
}

}  // namespace cb::tools
