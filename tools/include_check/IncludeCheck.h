#pragma once
// The include rule of the code base, checked: a file may include the headers of the target it
// belongs to and of the targets that target declares as dependencies, and nothing else. An
// aggregate target (header-less, only gathering others, like cb_tables) counts as declaring what
// it gathers. Files that belong to no target (shared test fixtures, fuzz bodies) are checked as
// part of every file that includes them.
//
// Above the targets stand the layers: every folder directly under src/ is one layer, and the
// layers stack in one order (the table in ARCHITECTURE.md). A target of src/ declares nothing of
// a layer above its own and a file includes nothing of one, even where no cycle would follow;
// the layers above the presentation line are the screens, HUD and widgets, which nothing below
// the line reaches.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cb::tools {

// One target as the build declares it.
struct IncludeTarget {
    std::string Name;
    std::filesystem::path Dir;           // the folder whose files it owns (minus nested targets)
    std::vector<std::string> Deps;       // declared dependencies (only our own targets count)
    bool Interface = false;              // an INTERFACE library
};

// The layers, bottom first, and where the presentation line runs. A layer is a folder under
// src/, or a folder deeper down that stands apart from the rest of its layer (the engine's
// presentation folders, "platform/ui", stand above the line while the engine stays below it).
struct LayerTable {
    std::vector<std::string> Names;      // bottom first
    size_t PresentationFrom = 0;         // the first layer above the line (Names.size(): none)
    // Folders below the line kept reaching the engine's presentation folders, until they move.
    std::vector<std::string> Reaching;

    // The table from a text holding it as a fenced block opened by "```layers": one layer a line
    // (its folder name first; what follows is its description), bottom first, "#" lines left
    // out, one line beginning with "---" where the presentation line runs, and lines "+ folder"
    // for the folders that may reach the engine's presentation folders. Empty when the text
    // holds no such block.
    static LayerTable Read(std::istream& in);

    // The rank of a layer (0 for the bottom), or -1 when it is not in the table.
    int Rank(const std::string& layer) const;
    bool IsPresentation(const std::string& layer) const;
    // The table's layer of a folder below src/ ("domain/card", "platform/ui/text"): the longest
    // layer of the table that holds it, or its first part when none does.
    std::string LayerOfFolder(const std::string& folder) const;
    // Whether a folder below src/ is one of Reaching or inside one.
    bool MayReachEnginePresentation(const std::string& folder) const;
    bool Empty() const { return Names.empty(); }
};

struct IncludeViolation {
    std::filesystem::path File;          // relative to the root
    int Line = 0;
    std::string Include;                 // as written
    std::string Owner;                   // target of the including file (or of its includer)
    std::string Target;                  // target the included header belongs to
    std::string OwnerLayer;              // set when the include reaches a higher layer
    std::string TargetLayer;
    bool CrossesPresentationLine = false;
    std::string Message() const;
};

// A declared dependency on a target of a higher layer, or a target of src/ in a folder that is
// no layer of the table.
struct LayerViolation {
    std::string Target;
    std::string TargetLayer;
    std::string Dependency;              // empty: the target's folder is not in the table
    std::string DependencyLayer;
    bool CrossesPresentationLine = false;
    std::string Message() const;
};

// A namespace a file under src/ declares names in that is not its folder's.
struct NamespaceViolation {
    std::filesystem::path File;          // relative to the root
    int Line = 0;                        // of the namespace's opening
    std::string Namespace;               // as opened, anonymous parts left out ("cb::tables")
    std::string Expected;                // the folder's deepest namespace ("cb::catalog::lookup")
    std::string Message() const;
};

// The namespaces a source opens that declare names (not only forward declarations or explicit
// specializations of templates declared elsewhere): each with its line, nested names joined
// ("cb::domain::detail"), anonymous namespaces left out of the name.
struct OpenedNamespace {
    std::string Name;
    int Line = 0;
};
std::vector<OpenedNamespace> DeclaringNamespaces(std::string_view source);

// Whether a namespace is the one for a folder below src/ ("catalog/lookup"): cb, the folder's
// layer, then a prefix of its deeper folders, then nothing but "detail" namespaces and those
// standing for a static class (named like a type, "CommonHelper"). A file of a target every
// file may include (the base vocabulary: Result, the log) declares in cb itself or below.
bool IsFolderNamespace(const std::string& folder, const std::string& ns, bool everyone = false);

class IncludeCheck {
public:
    // root: the source tree; the include folders are root/src, root, root/tests.
    // everyone: targets any file may include (the engine's base layer: log, ports, frame time).
    IncludeCheck(std::filesystem::path root, std::vector<IncludeTarget> targets,
                 std::set<std::string> everyone = {});

    // Reads the rules file the build writes: one target a line, fields separated by '|':
    // name|dir|interface (0/1)|dep;dep;...  Unknown deps (libraries not ours) are dropped.
    static std::vector<IncludeTarget> ReadRules(std::istream& in);

    // Every violation in the folders given (relative to the root), sorted by file and line.
    std::vector<IncludeViolation> Check(const std::vector<std::string>& folders) const;

    // Sources (.cpp) in the folders that belong to no target, so no build compiles them (a file
    // put in a layer folder instead of its target's folder).
    std::vector<std::filesystem::path> Orphans(const std::vector<std::string>& folders) const;

    // Checks the layers of the table from now on (for Check and LayerViolations).
    void SetLayers(LayerTable layers) { layers_ = std::move(layers); }

    // Every declared dependency of a src/ target on a higher layer's target, and every src/
    // target outside the table's layers, sorted by target. Nothing without a table.
    std::vector<LayerViolation> LayerViolations() const;

    // Every namespace a file of src/ in the folders declares names in that is not its folder's,
    // sorted by file and line.
    std::vector<NamespaceViolation> NamespaceViolations(const std::vector<std::string>& folders) const;

    // The layer of a target: the folder directly under src/ holding it (or the table's deeper
    // layer holding it), or "" outside src/.
    std::string LayerOf(const std::string& target) const;

    // Cycles among the declared dependencies, each as "a -> b -> a" (a cycle is a design fault).
    std::vector<std::string> Cycles() const;

    // The target owning a file (longest folder prefix), or "" for none.
    std::string OwnerOf(const std::filesystem::path& relative) const;

private:
    std::set<std::string> Allowed(const std::string& target) const;
    void CheckFile(const std::filesystem::path& relative, const std::string& owner,
                   const std::set<std::string>& allowed, std::set<std::filesystem::path>& seen,
                   const std::filesystem::path& reportAs, std::vector<IncludeViolation>& out) const;
    std::filesystem::path Resolve(const std::filesystem::path& from, const std::string& include) const;
    bool IsAggregate(const IncludeTarget& t) const;
    // Whether the owner is one of the table's folders that may reach the engine's presentation
    // folder targetLayer.
    bool Exempt(const std::string& owner, const std::string& targetLayer) const;

    // Fills the layer fields of v when the included target's layer is above the owner's.
    bool Above(const std::string& owner, const std::string& target, IncludeViolation& v) const;

    std::filesystem::path root_;
    LayerTable layers_;
    std::set<std::string> everyone_;
    std::map<std::string, IncludeTarget> targets_;
    std::vector<std::pair<std::filesystem::path, std::string>> dirs_;  // longest first
};

}  // namespace cb::tools
