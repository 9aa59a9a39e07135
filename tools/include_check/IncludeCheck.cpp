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

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep)) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

bool IsPrefix(const fs::path& dir, const fs::path& file) {
    auto d = dir.begin();
    auto f = file.begin();
    for (; d != dir.end(); ++d, ++f) {
        if (f == file.end() || *d != *f) return false;
    }
    return true;
}

bool IsSource(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".def";
}

}  // namespace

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
            table.PresentationFrom = table.Names.size();
            lineSeen = true;
            continue;
        }
        table.Names.push_back(text.substr(0, text.find_first_of(" \t")));
    }
    if (!lineSeen) table.PresentationFrom = table.Names.size();
    return table;
}

int LayerTable::Rank(const std::string& layer) const {
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == layer) return static_cast<int>(i);
    }
    return -1;
}

bool LayerTable::IsPresentation(const std::string& layer) const {
    const int rank = Rank(layer);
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
        bool replace = true;
        for (auto& [dir, name] : dirs_) {
            if (dir == t.Dir) {
                replace = false;
                if (library && name.rfind("cb_", 0) != 0) name = t.Name;
            }
        }
        if (replace) dirs_.emplace_back(t.Dir, t.Name);
        targets_[t.Name] = std::move(t);
    }
    std::stable_sort(dirs_.begin(), dirs_.end(), [](const auto& a, const auto& b) {
        return std::distance(a.first.begin(), a.first.end()) > std::distance(b.first.begin(), b.first.end());
    });
    for (auto& [name, t] : targets_) {
        std::vector<std::string> ours;
        for (const auto& d : t.Deps) {
            if (targets_.count(d)) ours.push_back(d);
        }
        t.Deps = std::move(ours);
    }
}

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
        t.Dir = fs::path(fields[1]).lexically_normal();
        t.Interface = fields[2] == "1";
        if (fields.size() > 3) t.Deps = Split(fields[3], ';');
        out.push_back(std::move(t));
    }
    return out;
}

std::string IncludeCheck::OwnerOf(const fs::path& relative) const {
    for (const auto& [dir, name] : dirs_) {
        if (IsPrefix(dir, relative)) return name;
    }
    return {};
}

bool IncludeCheck::IsAggregate(const IncludeTarget& t) const {
    if (!t.Interface) return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_ / t.Dir, ec)) {
        if (entry.is_regular_file() && IsSource(entry.path())) return false;
    }
    return true;
}

std::set<std::string> IncludeCheck::Allowed(const std::string& target) const {
    std::set<std::string> allowed{target};
    std::vector<std::string> pending(everyone_.begin(), everyone_.end());
    auto it = targets_.find(target);
    if (it != targets_.end()) pending.insert(pending.end(), it->second.Deps.begin(), it->second.Deps.end());
    while (!pending.empty()) {
        const std::string dep = pending.back();
        pending.pop_back();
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

void IncludeCheck::CheckFile(const fs::path& relative, const std::string& owner, const std::set<std::string>& allowed,
                             std::set<fs::path>& seen, const fs::path& reportAs,
                             std::vector<IncludeViolation>& out) const {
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
        if (!Above(owner, of, v) && allowed.count(of)) continue;
        v.File = relative;
        v.Line = number;
        v.Include = include;
        v.Owner = owner;
        v.Target = of;
        if (!reportAs.empty()) v.Owner += " (through " + reportAs.generic_string() + ")";
        out.push_back(std::move(v));
    }
}

std::string IncludeCheck::LayerOf(const std::string& target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return {};
    auto part = it->second.Dir.begin();
    if (part == it->second.Dir.end() || *part != "src") return {};
    if (++part == it->second.Dir.end()) return {};
    return part->string();
}

bool IncludeCheck::Above(const std::string& owner, const std::string& target, IncludeViolation& v) const {
    if (layers_.Empty()) return false;
    const std::string ownerLayer = LayerOf(owner);
    const std::string targetLayer = LayerOf(target);
    const int ownerRank = layers_.Rank(ownerLayer);
    const int targetRank = layers_.Rank(targetLayer);
    if (ownerRank < 0 || targetRank <= ownerRank) return false;
    v.OwnerLayer = ownerLayer;
    v.TargetLayer = targetLayer;
    v.CrossesPresentationLine = !layers_.IsPresentation(ownerLayer) && layers_.IsPresentation(targetLayer);
    return true;
}

std::vector<LayerViolation> IncludeCheck::LayerViolations() const {
    std::vector<LayerViolation> out;
    if (layers_.Empty()) return out;
    for (const auto& [name, t] : targets_) {
        const std::string layer = LayerOf(name);
        if (layer.empty()) continue;
        const int rank = layers_.Rank(layer);
        if (rank < 0) {
            out.push_back({name, layer, {}, {}, false});
            continue;
        }
        for (const auto& dep : t.Deps) {
            const std::string depLayer = LayerOf(dep);
            const int depRank = layers_.Rank(depLayer);
            if (depRank <= rank) continue;  // lower, the same, or outside src/ (checked where it lives)
            out.push_back({name, layer, dep, depLayer,
                           !layers_.IsPresentation(layer) && layers_.IsPresentation(depLayer)});
        }
    }
    return out;
}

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

std::vector<std::string> IncludeCheck::Cycles() const {
    std::vector<std::string> out;
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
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
