#pragma once
// One kind of authored graph ("EnemyGraph", ...): reads a document's nodes and settings as its
// own objects and describes their shape for the general checks. The lint and the loaders find a
// kind by the document's "graph" member in a GraphKindRegistry, filled by whoever runs them.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphFindings.h"
#include "domain/graph/model/GraphShape.h"

namespace cb::domain {

class IGraphKind {
public:
    virtual ~IGraphKind() = default;
    // The document's "graph" value this kind reads.
    virtual std::string_view Name() const = 0;
    // Reads the document as this kind (adding its reading errors) and its own checks (those
    // that need the nodes' meaning), and gives one shape per node for the general checks.
    virtual GraphShape Check(const GraphDocument& document, GraphFindings& findings) const = 0;
};

class GraphKindRegistry {
public:
    // Adds a kind; a second kind of the same name replaces the first.
    void Add(std::unique_ptr<IGraphKind> kind);
    const IGraphKind* Find(std::string_view name) const;
    // The names, sorted.
    std::string Names() const;

private:
    std::map<std::string, std::unique_ptr<IGraphKind>, std::less<>> kinds_;
};

}  // namespace cb::domain
