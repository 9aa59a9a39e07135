// The general graph document: what a well-formed document gives, and one finding (with the
// node it concerns) for each way a document can be malformed.

#include <gtest/gtest.h>

#include <string>

#include "domain/graph/model/GraphDocument.h"

namespace cb::domain {
namespace {

TEST(GraphDocumentTest, ReadsNodesInStoredOrderWithTheirPortsAndStart) {
    GraphFindings findings;
    const auto doc = GraphDocumentReader::Parse(R"({"graph": "G", "name": "Code", "settings": {"A": 1}, "start": "b",
        "nodes": [{"id": "a", "$type": "T", "X": 2, "out": ["b", null, "a"]},
                  {"id": "b", "$type": "U"}]})",
                                                "Common/Code.json", findings);
    // ASSERT rather than EXPECT, because the lines below dereference doc.
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(findings.All().empty());
    EXPECT_EQ(doc->Kind, "G");
    EXPECT_EQ(doc->Name, "Code");
    // The settings text is written out again from the parsed value, not cut from the source: the
    // space after the colon in the input is gone.
    EXPECT_EQ(doc->SettingsJson(), R"({"A":1})");
    ASSERT_EQ(doc->Nodes.size(), 2u);
    EXPECT_EQ(doc->Nodes[0].Id, "a");
    EXPECT_EQ(doc->Nodes[0].Type, "T");
    // Ids become indices into Nodes: "b" is the second node and gives 1, null is an unconnected
    // port and gives -1, "a" gives 0. The first port names a node listed later, so the ids have to
    // be resolved against the whole list.
    EXPECT_EQ(doc->Nodes[0].Out, (std::vector<int32_t>{1, -1, 0}));
    EXPECT_NE(doc->Nodes[0].Json().find("\"X\":2"), std::string::npos);
    EXPECT_TRUE(doc->Nodes[1].Out.empty());
    // Start is an index too. It follows the id and not the stored order, so it is 1 although "a"
    // comes first.
    EXPECT_EQ(doc->Start, 1);
    EXPECT_EQ(doc->StartNode()->Id, "b");
    EXPECT_EQ(doc->IndexOf("a"), 0);
    EXPECT_EQ(doc->IndexOf("zz"), -1);
}

TEST(GraphDocumentTest, ACopyKeepsItsParsedValuesAfterTheOriginalIsGone) {
    GraphFindings findings;
    auto doc = GraphDocumentReader::Parse(R"({"graph": "G", "name": "C", "settings": {"B": [1, 2]},
        "nodes": [{"id": "a", "$type": "T", "Y": "z"}]})",
                                          "f.json", findings);
    ASSERT_TRUE(doc.has_value());
    // The copy is made before reset() destroys the original. If it kept pointers into the
    // original's parsed values, the reads below would go to freed memory.
    const GraphDocument copy = *doc;
    doc.reset();
    EXPECT_EQ(copy.SettingsJson(), R"({"B":[1,2]})");
    ASSERT_EQ(copy.Nodes.size(), 1u);
    // Members keep the order of the source text. Sorting by key would put "$type" first and "id"
    // last.
    EXPECT_EQ(copy.Nodes[0].Json(), R"({"id":"a","$type":"T","Y":"z"})");
    // Records made by hand have no value: no text, no settings.
    EXPECT_EQ(GraphNodeRecord{}.Json(), "");
    EXPECT_EQ(GraphDocument{}.SettingsJson(), "");
}

TEST(GraphDocumentTest, AMissingStartIsLeftToTheKind) {
    GraphFindings findings;
    const auto doc = GraphDocumentReader::Parse(R"({"graph": "G", "name": "C", "nodes": []})", "f.json", findings);
    ASSERT_TRUE(doc.has_value());
    EXPECT_FALSE(findings.HasErrors());
    // A document without "start" parses with index -1 and a null StartNode(), so callers have to
    // test for it before they dereference. A "start" that names no node is an error instead, as
    // the table of malformed documents shows.
    EXPECT_EQ(doc->Start, -1);
    EXPECT_EQ(doc->StartNode(), nullptr);
}

// The node column is the id the finding must carry. It is empty where the fault belongs to the
// whole document or to a node that has no id to give. The message column is just a fragment that
// is searched for in the finding's text.
TEST(GraphDocumentTest, EachMalformationIsOneErrorNamingFileAndNode) {
    struct Case {
        const char* text;
        const char* node;
        const char* message;
    } cases[] = {
        {"{ not json", "", "malformed JSON"},
        {"[]", "", "must be a JSON object"},
        {R"({"name": "C", "nodes": []})", "", "\"graph\""},
        {R"({"graph": "G", "nodes": []})", "", "\"name\""},
        {R"({"graph": "G", "name": "C", "settings": 3, "nodes": []})", "", "\"settings\" must be an object"},
        {R"({"graph": "G", "name": "C"})", "", "\"nodes\" is missing"},
        {R"({"graph": "G", "name": "C", "nodes": [3]})", "", "nodes[0] is not an object"},
        {R"({"graph": "G", "name": "C", "nodes": [{"$type": "T"}]})", "", "nodes[0] has no \"id\""},
        {R"({"graph": "G", "name": "C", "nodes": [{"id": "a", "$type": "T"}, {"id": "a", "$type": "T"}]})", "a", "used by another node"},
        {R"({"graph": "G", "name": "C", "nodes": [{"id": "a"}]})", "a", "\"$type\""},
        {R"({"graph": "G", "name": "C", "nodes": [{"id": "a", "$type": "T", "out": "b"}]})", "a", "\"out\" must be an array"},
        {R"({"graph": "G", "name": "C", "nodes": [{"id": "a", "$type": "T", "out": [1]}]})", "a", "port 0: a connection is a node id"},
        {R"({"graph": "G", "name": "C", "nodes": [{"id": "a", "$type": "T", "out": [null, "zz"]}]})", "a", "port 1 leads to 'zz'"},
        {R"({"graph": "G", "name": "C", "start": "zz", "nodes": [{"id": "a", "$type": "T"}]})", "", "\"start\" names 'zz'"},
        {R"({"graph": "G", "name": "C", "start": 1, "nodes": [{"id": "a", "$type": "T"}]})", "", "\"start\" must be a node id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh findings for each row, so that the count below belongs to this text alone.
        GraphFindings findings;
        EXPECT_FALSE(GraphDocumentReader::Parse(c.text, "Common/C.json", findings).has_value());
        // Exactly one error: a malformed document must not set off follow-on findings. The ASSERT
        // also keeps front() from being called on an empty list.
        ASSERT_EQ(findings.ErrorCount(), 1);
        const GraphFinding& finding = findings.All().front();
        EXPECT_EQ(finding.File, "Common/C.json");
        EXPECT_EQ(finding.NodeId, c.node);
        EXPECT_NE(finding.Message.find(c.message), std::string::npos) << finding.Message;
    }
}

TEST(GraphDocumentTest, ADeeplyNestedDocumentIsRefusedWhileItIsRead) {
    // The 5000 opening brackets are matched by 5000 closing ones, so the text is well-formed JSON
    // and is refused for its depth alone.
    const std::string deep = R"({"graph": "G", "name": "C", "settings": {"x": )" + std::string(5000, '[') + std::string(5000, ']') +
                             R"(}, "nodes": []})";
    GraphFindings findings;
    EXPECT_FALSE(GraphDocumentReader::Parse(deep, "f.json", findings).has_value());
    ASSERT_EQ(findings.ErrorCount(), 1);
    EXPECT_NE(findings.All()[0].Message.find("nested deeper than 64 levels"), std::string::npos);
}

TEST(GraphDocumentTest, AFindingReadsAsOneLineWithFileAndNode) {
    GraphFindings findings;
    findings.Error("Common/A.json", "n1", "broken");
    findings.Warning("Common/A.json", "", "odd");
    // The node part appears when the finding has a node id; with an empty id the line goes from
    // the file straight to the message. ErrorMessages() below drops severity and file as well, and
    // leaves warnings out.
    EXPECT_EQ(findings.All()[0].ToString(), "error: Common/A.json: node 'n1': broken");
    EXPECT_EQ(findings.All()[1].ToString(), "warning: Common/A.json: odd");
    EXPECT_EQ(findings.ErrorCount(), 1);
    EXPECT_EQ(findings.WarningCount(), 1);
    EXPECT_EQ(findings.ErrorMessages(), (std::vector<std::string>{"node 'n1': broken"}));
}

}  // namespace
}  // namespace cb::domain
