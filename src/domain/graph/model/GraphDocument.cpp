/*
 * Reads a graph's JSON text into node records whose connections are indices instead of ids. Parse
 * works in two passes: the first gathers the nodes and their ids, the second resolves the ports,
 * and then the start, against the complete id table. Where something is left to read after a
 * fault, reading goes on, so one call can report several errors; a single one still yields no
 * document. Records and settings point into the parsed tree, which the finished document shares.
 */
#include "domain/graph/model/GraphDocument.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace cb::domain {

std::string GraphNodeRecord::Json() const { return Value ? Value->dump() : std::string(); }

std::string GraphDocument::SettingsJson() const { return Settings ? Settings->dump() : std::string(); }

// A linear search in stored order; Parse resolves its connections through a hash table of its own
// instead.
int32_t GraphDocument::IndexOf(std::string_view id) const {
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Id == id) return static_cast<int32_t>(i);
    return -1;
}

namespace {

using Json = nlohmann::ordered_json;

// Deeper documents are refused while they are read, so nothing that walks them later can
// exhaust the stack.
constexpr int MaxDepth = 64;

// The deepest nesting of arrays and objects in the text (brackets inside strings do not count).
// Checked before parsing: nlohmann's depth callback makes parsing quadratic in the node count.
int Nesting(std::string_view text) {
    // The current depth rises and falls with the brackets while deepest keeps the maximum, so
    // {"a":[1]} gives 2.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped unread: an escaped quote does not end the
            // string, and the second of two backslashes does not escape what follows.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    // Surplus closing brackets can push depth below zero and hide later nesting, but the parser
    // stops at the first unmatched one.
    return deepest;
}

// On failure the output is left untouched, so the caller's field keeps its empty default.
bool ReadText(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<GraphDocument> GraphDocumentReader::Parse(std::string_view text, std::string file, GraphFindings& findings) {
    // The findings may already hold errors; comparing with this count at the end keeps them from
    // failing this document.
    const int errorsBefore = findings.ErrorCount();
    // 64 levels pass and 65 are refused. The check has to precede the parse, which builds the
    // nested tree.
    if (Nesting(text) > MaxDepth) {
        findings.Error(file, "", "malformed JSON: nested deeper than " + std::to_string(MaxDepth) + " levels");
        return std::nullopt;
    }
    // The tree sits on the heap behind a shared pointer, so moving the pointer or the document
    // leaves the addresses of the settings and node objects unchanged.
    auto parsed = std::make_shared<Json>();
    Json& root = *parsed;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        findings.Error(file, "", std::string("malformed JSON: ") + e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        findings.Error(file, "", "a graph document must be a JSON object");
        return std::nullopt;
    }
    GraphDocument doc;
    doc.File = std::move(file);
    // The file argument has been moved from, so findings use doc.File from here on. An empty kind
    // is refused, while an empty name is accepted.
    if (!ReadText(root, "graph", doc.Kind) || doc.Kind.empty()) findings.Error(doc.File, "", "\"graph\" (the graph's kind) is missing or not a text");
    if (!ReadText(root, "name", doc.Name)) findings.Error(doc.File, "", "\"name\" is missing or not a text");
    // Null settings count as absent and leave the pointer null.
    if (auto it = root.find("settings"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) findings.Error(doc.File, "", "\"settings\" must be an object");
        else doc.Settings = &*it;
    }
    auto nodes = root.find("nodes");
    if (nodes == root.end() || !nodes->is_array()) {
        findings.Error(doc.File, "", "\"nodes\" is missing or not an array");
        return std::nullopt;
    }

    // Ids first, so that connections may point forwards.
    std::unordered_map<std::string, int32_t> byId;
    // Runs parallel to doc.Nodes: both grow together at the end of the loop body, after the last
    // point where a node can be skipped. The second pass relies on equal indices.
    std::vector<const Json*> outs;
    for (size_t i = 0; i < nodes->size(); ++i) {
        const Json& node = (*nodes)[i];
        const std::string where = "nodes[" + std::to_string(i) + "]";
        if (!node.is_object()) {
            findings.Error(doc.File, "", where + " is not an object");
            continue;
        }
        GraphNodeRecord record;
        if (!ReadText(node, "id", record.Id) || record.Id.empty()) {
            findings.Error(doc.File, "", where + " has no \"id\"");
            continue;
        }
        // The stored index is the position in doc.Nodes, not i, because skipped entries leave no
        // record: if nodes[0] has no id, nodes[1] gets index 0. A repeated id fails the insertion,
        // so the first node keeps it.
        if (!byId.emplace(record.Id, static_cast<int32_t>(doc.Nodes.size())).second) {
            findings.Error(doc.File, record.Id, "the id is used by another node too");
            continue;
        }
        // A node without a class is reported but still recorded, so connections to and from it can
        // be checked in the second pass.
        if (!ReadText(node, "$type", record.Type) || record.Type.empty())
            findings.Error(doc.File, record.Id, "\"$type\" (the node's class) is missing");
        // The nodes read their fields from the parsed value, not from its text parsed again.
        record.Value = &node;
        auto out = node.find("out");
        outs.push_back(out == node.end() || out->is_null() ? nullptr : &*out);
        doc.Nodes.push_back(std::move(record));
    }
    for (size_t i = 0; i < doc.Nodes.size(); ++i) {
        GraphNodeRecord& record = doc.Nodes[i];
        const Json* out = outs[i];
        if (!out) continue;
        if (!out->is_array()) {
            findings.Error(doc.File, record.Id, "\"out\" must be an array of node ids (null for no target)");
            continue;
        }
        for (size_t port = 0; port < out->size(); ++port) {
            const Json& target = (*out)[port];
            if (target.is_null()) {
                // Each port of the array adds exactly one entry, even a faulty one, so positions
                // stay port numbers: ["a", null, "b"] gives three entries with b at port 2.
                record.Out.push_back(-1);
            } else if (!target.is_string()) {
                findings.Error(doc.File, record.Id, "port " + std::to_string(port) + ": a connection is a node id or null");
                record.Out.push_back(-1);
            } else if (auto it = byId.find(target.get<std::string>()); it == byId.end()) {
                findings.Error(doc.File, record.Id,
                               "port " + std::to_string(port) + " leads to '" + target.get<std::string>() + "', which is no node of this graph");
                record.Out.push_back(-1);
            } else {
                record.Out.push_back(it->second);
            }
        }
    }
    if (auto start = root.find("start"); start != root.end() && !start->is_null()) {
        if (!start->is_string()) {
            findings.Error(doc.File, "", "\"start\" must be a node id");
        } else if (auto it = byId.find(start->get<std::string>()); it == byId.end()) {
            findings.Error(doc.File, "", "\"start\" names '" + start->get<std::string>() + "', which is no node of this graph");
        } else {
            doc.Start = it->second;
        }
    }
    if (findings.ErrorCount() > errorsBefore) return std::nullopt;
    // Handed over only on success; on the earlier exits the tree is released along with the
    // records that point into it.
    doc.Parsed = std::move(parsed);
    return doc;
}

}  // namespace cb::domain
