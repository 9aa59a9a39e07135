#pragma once
// Reading arbitrary text as a graph document must never crash or throw: it gives a document or
// errors. A document's general checks and its DOT picture run over a shape made from its own
// nodes (routers by "$type", ports as many as it has connections and one more).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphLint.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::graph_document {

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused input is the expected path of almost every run; it writes nothing here.
    const ::cb::fuzz::QuietScope quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ::cb::domain::GraphFindings findings;
    const auto document = ::cb::domain::GraphDocumentReader::Parse(text, "fuzz.json", findings);
    if (!document) {
        if (!findings.HasErrors()) std::abort();  // a refusal always says why
        return 0;
    }
    ::cb::domain::GraphShape shape;
    for (const auto& node : document->Nodes) {
        ::cb::domain::GraphNodeShape nodeShape;
        if (node.Type.find("If") != std::string::npos) nodeShape.Role = ::cb::domain::GraphNodeRole::Route;
        else if (node.Type.find("Loop") != std::string::npos || node.Type.find("Random") != std::string::npos)
            nodeShape.Role = ::cb::domain::GraphNodeRole::StatefulRoute;
        for (size_t port = 0; port <= node.Out.size(); ++port) nodeShape.Ports.push_back({"", port % 2 == 0, port != 2});
        shape.Nodes.push_back(std::move(nodeShape));
    }
    ::cb::domain::GraphLint::CheckShape(*document, shape, findings);
    const std::string dot = ::cb::domain::GraphLint::ToDot(*document, shape);
    if (dot.empty()) std::abort();
    return 0;
}

}  // namespace cb::fuzz::graph_document
