/*
 * Feeds sheet texts to the content reader and compares the rows and errors it collects. Sheets are
 * read one after another into a shared ReadResult, which gathers rows and errors; references
 * between sheets are checked in a separate call once the sheets are in. A table of mistakes pins
 * down the full wording of each error line, while the other tests cover which rows are kept, how
 * cells are converted and how a folder is read. The last test checks the list of behaviour columns
 * against the table schema.
 */
#include "ContentReader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "BehaviorCells.h"
#include "support/Corpus.h"

namespace cb::content {
namespace {

// Turns the errors into plain strings so that a failed assertion can print them all; ReadResult
// itself holds error objects.
std::vector<std::string> ErrorsOf(const ReadResult& result) {
    std::vector<std::string> texts;
    for (const auto& e : result.Errors) texts.push_back(e.ToString());
    return texts;
}

// One faulty sheet text and the single error line it must produce. Name also becomes part of the
// GoogleTest name, so it has to be unique in the table and made of letters and digits.
struct MistakeCase {
    const char* Name;
    const char* Sheet;
    const char* Text;
    const char* Expected;  // the whole error line
};

class AuthorMistake : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(AuthorMistake, IsReportedWithFileRowAndColumn) {
    const MistakeCase& c = GetParam();
    ReadResult result;
    const std::string file = std::string(c.Sheet) + ".json";
    // The text is passed in directly and no file is opened. The file name serves for the messages,
    // which is why the expected lines begin with a bare "Card.json".
    ContentReader::ReadSheetText(c.Sheet, file, c.Text, result);
    // References are checked after reading, because a row may refer to a sheet that is read later.
    // Running this for each case also shows that a row with a faulty cell does not bring a second,
    // reference error with it.
    ContentReader::CheckReferences(result);
    // Exactly one error: a mistake that set off a follow-up complaint, such as a bad key also
    // being reported as missing, would fail here.
    ASSERT_EQ(result.Errors.size(), 1u) << ::testing::PrintToString(ErrorsOf(result));
    // The whole line is compared, so a change to the wording has to be made in the table too. For
    // malformed JSON the line includes nlohmann's own parse message with its line and column.
    EXPECT_EQ(result.Errors[0].ToString(), c.Expected);
}

// Rows and list elements are counted from 1: in ["a", 2] the number is element 2. The row label
// adds the sheet's key when one can be read, as in (Id 1), (ItemId -1) or (Key "A"), even if that
// key is itself out of range; a row without a key is named by its number alone. A duplicate is
// reported at the later row and points back to the first, so keys 7, 8, 7 give an error at row 3
// that mentions row 1.
const MistakeCase kMistakes[] = {
    {"UnknownColumn", "Card", R"([{"Id": 1, "Bogus": 2}])",
     R"(Card.json: row 1 (Id 1), column "Bogus": unknown column (sheet Card has no such column))"},
    {"ColumnNameCase", "Card", R"([{"Id": 1, "cardCode": "X"}])",
     R"(Card.json: row 1 (Id 1), column "cardCode": unknown column (sheet Card has no such column))"},
    {"TextInIntColumn", "Card", R"([{"Id": 1, "LimitCount": "two"}])",
     R"(Card.json: row 1 (Id 1), column "LimitCount": expected an integer, found a text)"},
    {"FractionInIntColumn", "Card", R"([{"Id": 1}, {"Id": 2, "LimitCount": 1.5}])",
     R"(Card.json: row 2 (Id 2), column "LimitCount": expected an integer, found the number 1.5)"},
    {"IntOutOfRange", "Card", R"([{"Id": 3000000000}])",
     R"(Card.json: row 1 (Id 3000000000), column "Id": the integer 3000000000 is out of range of a 32-bit signed integer)"},
    {"NegativeUnsigned", "ServerItem", R"([{"ItemId": -1}])",
     R"(ServerItem.json: row 1 (ItemId -1), column "ItemId": the integer -1 is out of range of a 32-bit unsigned integer)"},
    {"NumberAsBool", "Card", R"([{"Id": 1, "IsLock": 1}])",
     R"(Card.json: row 1 (Id 1), column "IsLock": expected true or false, found the integer 1)"},
    {"NullCell", "Card", R"([{"Id": 1, "CardCode": null}])",
     R"(Card.json: row 1 (Id 1), column "CardCode": expected a text, found null)"},
    {"UnknownEnumMember", "Card", R"([{"Id": 1, "CardCategory": "Rar"}])",
     R"(Card.json: row 1 (Id 1), column "CardCategory": unknown CardCategory member "Rar" (one of Normal, Curse, Special, Rare, Hero, Event))"},
    {"EnumByNumber", "Card", R"([{"Id": 1, "CardCategory": 3}])",
     R"(Card.json: row 1 (Id 1), column "CardCategory": expected a member name of CardCategory (Normal, Curse, Special, Rare, Hero, Event), found the integer 3)"},
    {"ListElementType", "Card", R"([{"Id": 1, "LevelUnlocks": ["a", 2]}])",
     R"(Card.json: row 1 (Id 1), column "LevelUnlocks": element 2: expected a text, found the integer 2)"},
    {"IntListElementType", "ServerItem", R"([{"ItemId": 1, "InitCount": [1, "2"]}])",
     R"(ServerItem.json: row 1 (ItemId 1), column "InitCount": element 2: expected an integer, found a text)"},
    {"DuplicateIntKey", "Card", R"([{"Id": 7}, {"Id": 8}, {"Id": 7}])",
     R"(Card.json: row 3 (Id 7), column "Id": duplicate key Id 7 (first used in row 1))"},
    {"DuplicateTextKey", "GameConfig", R"([{"Key": "A", "Value": "1"}, {"Key": "A", "Value": "2"}])",
     R"(GameConfig.json: row 2 (Key "A"), column "Key": duplicate key Key "A" (first used in row 1))"},
    {"MissingKey", "Card", R"([{"CardCode": "Strike"}])",
     R"(Card.json: row 1, column "Id": the row has no key: its key column is missing)"},
    {"BehaviourNotJson", "Card_Ability", R"([{"Id": 1, "ExecuteBehaviors": "[{\"$type\": "}])",
     "Card_Ability.json: row 1 (Id 1), column \"ExecuteBehaviors\": not valid JSON: "
     "[json.exception.parse_error.101] parse error at line 1, column 12: syntax error while parsing value - "
     "unexpected end of input; expected '[', '{', or a literal"},
    {"BehaviourWithoutType", "Card_Ability", R"([{"Id": 1, "ExecuteBehaviors": [{"damage": 6}]}])",
     R"(Card_Ability.json: row 1 (Id 1), column "ExecuteBehaviors": element 1 must name its class in a first member "$type")"},
    {"BehaviourTypeNotFirst", "Relics", R"([{"Id": 1, "AcquireBehaviors": [{"value": 1, "$type": "RelicsBhHpMax"}]}])",
     R"(Relics.json: row 1 (Id 1), column "AcquireBehaviors": element 1 must name its class in a first member "$type")"},
    {"BehaviourTypeNotText", "Booty", R"([{"Id": 1, "BehaviorJson": [{"$type": 5}]}])",
     R"(Booty.json: row 1 (Id 1), column "BehaviorJson": element 1 "$type" must be a non-empty class name)"},
    {"BehaviourListAsObject", "Card_Ability", R"([{"Id": 1, "Keywords": {"$type": "CKeyVolatile"}}])",
     R"(Card_Ability.json: row 1 (Id 1), column "Keywords": expected a JSON array of behaviour objects, found object)"},
    {"BuffBehaviourAsList", "Buff", R"([{"Id": 1, "Behavior": [{"$type": "BuffBhBurn"}]}])",
     R"(Buff.json: row 1 (Id 1), column "Behavior": the behaviour is array, not a behaviour object)"},
    {"BuffWithEmptyBehaviour", "Buff", R"([{"Id": 1, "Behavior": {"$type": "BuffBhBurn"}}, {"Id": 2, "Behavior": ""}])",
     R"(Buff.json: row 2 (Id 2), column "Behavior": a buff needs its behaviour: one object with "$type")"},
    {"BuffWithoutBehaviour", "Buff", R"([{"Id": 1, "CodeName": "Burn"}])",
     R"(Buff.json: row 1 (Id 1), column "Behavior": a buff needs its behaviour: one object with "$type")"},
    {"BuffBehaviourOfUnknownClass", "Buff", R"([{"Id": 1, "Behavior": {"$type": "BuffBhBurnn"}}])",
     "Buff.json: row 1 (Id 1), column \"Behavior\": the behaviour does not read as a registered BuffBehavior class: "
     "알 수 없는 $type 'BuffBhBurnn' — path ''"},
    {"BuffBehaviourFieldOfWrongType", "Buff", R"([{"Id": 1, "Behavior": {"$type": "BuffBhBurn", "damagePercent": "ten"}}])",
     "Buff.json: row 1 (Id 1), column \"Behavior\": the behaviour does not read as a registered BuffBehavior class: "
     "Unexpected string where a number was expected — path 'damagePercent'"},
    {"BuffBehaviourOfAnotherRoot", "Buff", R"([{"Id": 1, "Behavior": {"$type": "BuffOverride"}}])",
     "Buff.json: row 1 (Id 1), column \"Behavior\": the behaviour does not read as a registered BuffBehavior class: "
     "알 수 없는 $type 'BuffOverride' — path ''"},
    {"ChargeNotObject", "Card", R"([{"Id": 1, "Charge": [3]}])",
     R"(Card.json: row 1 (Id 1), column "Charge": expected one JSON object, found array)"},
    {"DamageModifierNotObject", "Relics", R"([{"Id": 1, "DamageModifierBehaviors": [3]}])",
     R"(Relics.json: row 1 (Id 1), column "DamageModifierBehaviors": element 1 is number, not an object)"},
    {"BehaviourAsNumber", "Spirit", R"([{"Id": 1, "ActionBehaviorsJson": 4}])",
     R"(Spirit.json: row 1 (Id 1), column "ActionBehaviorsJson": expected behaviour JSON (an array or object), found number)"},
    {"RowNotObject", "Stat", R"([{"Id": 1}, 2])", R"(Stat.json: row 2: a row must be an object keyed by column name, found the integer 2)"},
    {"FileNotArray", "Stat", R"({"Id": 1})", R"(Stat.json: a sheet file must hold an array of row objects, found an object)"},
    {"MalformedJson", "Stat", "[{\"Id\": 1,}]",
     "Stat.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column "
     "11: syntax error while parsing object key - unexpected '}'; expected string literal"},
    {"MalformedJsonOnLaterLine", "Stat", "[\n  {\"Id\": 1\n  \"X\": 2}\n]",
     "Stat.json: not valid JSON: [json.exception.parse_error.101] parse error at line 3, column "
     "5: syntax error while parsing object - unexpected string literal; expected '}'"},
    {"UnknownSheet", "Cards", "[]", R"(Cards.json: unknown sheet file: there is no sheet named "Cards")"},
    {"DanglingReference", "GuideQuest_Task", R"([{"Id": 1, "Step": 9}])",
     R"(GuideQuest_Task.json: row 1 (Id 1), column "Step": refers to GuideQuest 9, but that sheet has no row with that key)"},
};

// Uses the Name of each case in place of a running number, so a failing case can be recognised and
// selected by what it tests.
INSTANTIATE_TEST_SUITE_P(Cases, AuthorMistake, ::testing::ValuesIn(kMistakes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ContentReader, ReportsEveryMistakeAndKeepsOnlySoundRows) {
    ReadResult result;
    // Row 1 has two bad cells, row 2 is sound and row 3 repeats the key of row 2.
    ContentReader::ReadSheetText("Card", "Card.json",
                                 R"([{"Id": 1, "CardCategory": "Rar", "LimitCount": "x"}, {"Id": 2}, {"Id": 2}])",
                                 result);
    // Two errors from row 1 and one from row 3: the reader goes on to the next cell after a bad
    // one, and to the next row after a bad row.
    ASSERT_EQ(result.Errors.size(), 3u) << ::testing::PrintToString(ErrorsOf(result));
    EXPECT_EQ(result.Errors[0].Column, "CardCategory");
    EXPECT_EQ(result.Errors[1].Column, "LimitCount");
    EXPECT_EQ(result.Errors[2].Row, 3);
    // Row 1 is dropped for its cells and row 3 for its repeated key. The first row with Id 2
    // stays, although a later row clashes with it.
    ASSERT_EQ(result.Rows.Card.size(), 1u);
    EXPECT_EQ(result.Rows.Card[0].Id, 2);
}

TEST(ContentReader, MapsEveryCellKindByName) {
    ReadResult result;
    // Covers text, enum, boolean, negative integer, text list and object cells in one row. The
    // texts in LevelUnlocks look like lists themselves but must stay plain strings.
    ContentReader::ReadSheetText("Card", "Card.json", R"([{
        "Id": 108, "CardCode": "Overpower", "CardCategory": "Hero", "Route": "Power", "IsLock": true,
        "LimitCount": -1, "LevelUnlocks": ["[Enhance,5,1]", "[Stat,3,Atk,2]"],
        "Charge": {"required": 3, "trigger": "AttackCardExecute"}}])",
                                 result);
    // 4294967295 is the largest 32-bit unsigned integer and would not fit a signed column, so it
    // shows that ItemId is read as unsigned. The -3 shows that the InitCount list is signed.
    ContentReader::ReadSheetText("ServerItem", "ServerItem.json",
                                 R"([{"ItemId": 4294967295, "CodeName": "Dia", "UnitValue": 0.25, "InitCount": [100, -3],
                                      "UseType": "ChargeMinute"}])",
                                 result);
    // A behaviour cell can be written as JSON or as a text that contains JSON; ExecuteBehaviors
    // uses the first form and Keywords the second. An empty list and an empty text are both
    // accepted for the list columns used here.
    ContentReader::ReadSheetText("Card_Ability", "Card_Ability.json", R"([
        {"Id": 1, "CardCode": "Strike", "ExecuteBehaviors": [{"$type": "CardBhApplyDamage", "damage": 6, "all": false}],
         "Keywords": "[{\"$type\": \"CKeyVolatile\"}]", "UseConditions": [], "NextTurnBehaviors": "", "TargetType": "OneTarget"}])",
                                 result);
    // Asserted before the rows are looked at: a row with a mistake is not kept, and at(0) would
    // then throw instead of showing the error texts.
    ASSERT_TRUE(result.Errors.empty()) << ::testing::PrintToString(ErrorsOf(result));

    const tables::CardRow& card = result.Rows.Card.at(0);
    EXPECT_EQ(card.CardCategory, tables::CardCategory::Hero);
    EXPECT_EQ(card.Route, tables::CardRoute::Power);
    EXPECT_TRUE(card.IsLock);
    EXPECT_EQ(card.LimitCount, -1);
    EXPECT_EQ(card.LevelUnlocks, (std::vector<std::string>{"[Enhance,5,1]", "[Stat,3,Atk,2]"}));
    // The object is stored as text without spaces, its members still in the order the author wrote
    // them.
    EXPECT_EQ(card.Charge, R"({"required":3,"trigger":"AttackCardExecute"})");
    // Columns left out keep the record's defaults.
    EXPECT_EQ(card.BeginningCount, 0);
    EXPECT_FALSE(card.IsCollectible);
    EXPECT_EQ(card.DisplayName, "");

    const tables::ServerItemRow& item = result.Rows.ServerItem.at(0);
    EXPECT_EQ(item.ItemId, 4294967295u);
    // 0.25 can be represented exactly in binary, so the conversion to float loses nothing.
    EXPECT_FLOAT_EQ(item.UnitValue, 0.25f);
    EXPECT_EQ(item.InitCount, (std::vector<int32_t>{100, -3}));
    EXPECT_EQ(item.UseType, tables::CurrencyUseType::ChargeMinute);

    // Behaviour cells become compact JSON text in authored member order; empty lists are empty.
    const tables::Card_AbilityRow& ability = result.Rows.Card_Ability.at(0);
    EXPECT_EQ(ability.ExecuteBehaviors, R"([{"$type":"CardBhApplyDamage","damage":6,"all":false}])");
    // The authored text had a space after the colon. It is gone here, so a text cell is parsed and
    // written out again, not copied through.
    EXPECT_EQ(ability.Keywords, R"([{"$type":"CKeyVolatile"}])");
    EXPECT_EQ(ability.UseConditions, "");
    // The authored [] and "" give the same stored value, so code that reads these columns has one
    // form of "no behaviours" to test for.
    EXPECT_EQ(ability.NextTurnBehaviors, "");
    EXPECT_EQ(ability.TargetType, tables::CardTargetType::OneTarget);
}

TEST(ContentReader, AReferenceToAnExistingRowPasses) {
    ReadResult result;
    // The referring sheet is read before the sheet it refers to. This passes because the check
    // waits until both are in, so the order of reading does not matter.
    ContentReader::ReadSheetText("GuideQuest_Task", "GuideQuest_Task.json", R"([{"Id": 1, "Step": 2}])", result);
    ContentReader::ReadSheetText("GuideQuest", "GuideQuest.json", R"([{"Step": 2}])", result);
    ContentReader::CheckReferences(result);
    EXPECT_TRUE(result.Errors.empty()) << ::testing::PrintToString(ErrorsOf(result));
}

// README.md is passed over, while the stray text file is reported as an unknown sheet. That error
// does not keep Stat.json in the same folder from being read.
TEST(ContentReader, FolderNeedsSheetFilesOnly) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() / name) << text;
    };
    write("Stat.json", R"([{"Id": 1, "CodeName": "Hp"}])");
    write("README.md", "notes for authors");
    write("notes.txt", "stray");
    const ReadResult result = ContentReader::ReadFolder(dir.Path());
    ASSERT_EQ(result.Errors.size(), 1u) << ::testing::PrintToString(ErrorsOf(result));
    // For a folder the error carries the full path, unlike the bare names passed to ReadSheetText
    // in the tests above.
    EXPECT_EQ(result.Errors[0].File, (dir.Path() / "notes.txt").string());
    EXPECT_NE(result.Errors[0].Message.find("unknown sheet file"), std::string::npos);
    ASSERT_EQ(result.Rows.Stat.size(), 1u);
    EXPECT_EQ(result.Rows.Stat[0].CodeName, "Hp");
}

TEST(BehaviorCellsTest, EveryBehaviourColumnIsATextColumnOfTheSchema) {
    // The list of behaviour columns is kept apart from the schema. This comparison fails if a
    // column is renamed or changes type in one place but not in the other.
    EXPECT_TRUE(BehaviorCells::MismatchesWithSchema().empty())
        << ::testing::PrintToString(BehaviorCells::MismatchesWithSchema());
    // A buff holds one behaviour object with a "$type" instead of a list, which is the shape the
    // Buff cases in the mistake table rely on. An ordinary text column of the same sheet has no
    // shape.
    EXPECT_EQ(BehaviorCells::ShapeOf("Buff", "Behavior"), BehaviorShape::OneTyped);
    EXPECT_EQ(BehaviorCells::ShapeOf("Buff", "Description"), BehaviorShape::None);
}

}  // namespace
}  // namespace cb::content
