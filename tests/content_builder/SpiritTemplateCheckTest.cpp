// The content build's spirit check over a small content folder: the creature templates and one
// prefab document beside a Spirit sheet.
#include "SpiritTemplateCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Corpus.h"
#include "tables/schema/SpecRowSet.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// The braces value-initialize the row, so fields not set here hold defaults instead of
// indeterminate values.
tables::SpiritRow Spirit(int32_t id, const char* code, const char* animator) {
    tables::SpiritRow row{};
    row.Id = id;
    row.CodeName = code;
    row.AnimatorAddress = animator;
    return row;
}

// SetUp writes one prefab document and one configuration document, but neither a creature template
// file nor Spirit rows. Each test adds those itself, because their absence is a case of its own.
class SpiritCheck : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteFileText(Dir() / "Samples" / "Body.json", R"({"root": {"name": "Body"}})");
        testsupport::WriteFileText(Dir() / "config" / "GameBalanceSO.json", "{}");
    }
    // The reference is pasted into the JSON unescaped, so it must not contain quotes or
    // backslashes.
    void Templates(const std::string& spiritRef) {
        testsupport::WriteFileText(Dir() / "config" / "CreaturePrefabConfig.json", R"({"_spiritPrefabRef": ")" + spiritRef + R"("})");
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& e : SpiritTemplateCheck::Check(rows, Dir())) {
            std::string place = fs::path(e.File).filename().string();
            // Row counts from 1, and a finding about a configuration file has none, so the row is
            // printed only when it is above 0.
            if (e.Row > 0) place += " row " + std::to_string(e.Row);
            out.push_back(place + " " + e.Column + ": " + e.Message);
        }
        return out;
    }
    fs::path Dir() const { return dir.Path(); }
    testsupport::TempDir dir;
    tables::SpecRowSet rows;
};

TEST_F(SpiritCheck, SpiritsNeedATemplateThatIsAPrefabDocumentOfTheContent) {
    // One message covers the missing template and lists all the spirits it affects, so this text
    // must match the code names set in rows.Spirit below.
    const std::string none = "CreaturePrefabConfig.json _spiritPrefabRef: no spirit object template, so no spirit of tables/Spirit.json "
                             "(Wisp, Sprite) can be summoned";
    struct Case {
        const char* ref;  // nullptr: no creature template file at all
        std::vector<std::string> messages;
    };
    // A missing file and a blank reference give the same answer. GameBalanceSO.json really exists
    // in the folder, so the last two cases show that an existing file is not enough, nor is a
    // reference that merely begins with "Samples/".
    const Case cases[] = {
        {"Samples/Body", {}},
        {nullptr, {none}},
        {"", {none}},
        {"Samples/Ghost",
         {"CreaturePrefabConfig.json _spiritPrefabRef: the spirit object template 'Samples/Ghost' is no prefab document of the "
          "content (Samples/<name>.json)"}},
        // A configuration document is found by its key too, but it is no object template.
        {"GameBalanceSO",
         {"CreaturePrefabConfig.json _spiritPrefabRef: the spirit object template 'GameBalanceSO' is no prefab document of the "
          "content (Samples/<name>.json)"}},
        {"Samples/../config/GameBalanceSO",
         {"CreaturePrefabConfig.json _spiritPrefabRef: the spirit object template 'Samples/../config/GameBalanceSO' is no prefab "
          "document of the content (Samples/<name>.json)"}},
    };
    // Both spirits have an animator address, which keeps row mistakes out of the expected
    // messages.
    rows.Spirit = {Spirit(1, "Wisp", "Spirit/Wisp"), Spirit(2, "Sprite", "Spirit/Sprite")};
    for (const Case& c : cases) {
        // Names the failing case in the output; the null reference needs a text of its own.
        SCOPED_TRACE(c.ref ? c.ref : "(no file)");
        // Clears the file of the previous case, so that the null case really runs without one.
        // Removing a file that does not exist is no error, which covers the first pass.
        fs::remove(Dir() / "config" / "CreaturePrefabConfig.json");
        if (c.ref) Templates(c.ref);
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(SpiritCheck, ASpiritWithoutAnAnimatorAddressIsAMistakeAtItsRow) {
    Templates("Samples/Body");
    // The second spirit has Id 7 but is reported as row 2: the row is its position in the sheet,
    // not its Id. The template is valid, so this is the only finding.
    rows.Spirit = {Spirit(1, "Wisp", "Spirit/Wisp"), Spirit(7, "Sprite", "")};
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Spirit.json row 2 AnimatorAddress: spirit 'Sprite' has no animator address, so it can never be summoned"}));
}

TEST_F(SpiritCheck, WithoutSpiritsNoTemplateIsNeeded) {
    // The same blank reference is a mistake in the first test; here the Spirit sheet is empty, so
    // nothing depends on it.
    Templates("");
    EXPECT_TRUE(Messages().empty());
}

// A creature template file that does not read is the configuration check's mistake, not this one's.
TEST_F(SpiritCheck, AnUnreadableTemplateFileIsLeftToTheConfigurationCheck) {
    // A spirit is present, so treating the broken file like a missing one would produce the "no
    // spirit object template" message.
    testsupport::WriteFileText(Dir() / "config" / "CreaturePrefabConfig.json", "{not json");
    rows.Spirit = {Spirit(1, "Wisp", "Spirit/Wisp")};
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace cb::content
