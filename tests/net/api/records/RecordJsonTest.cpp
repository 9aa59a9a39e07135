// The shared record rules, over the version check's records and the error bodies: member names
// and order, markers under both contracts, extension members, enumeration texts, dates.

#include <gtest/gtest.h>

#include "net/api/records/ErrorRecords.h"
#include "net/api/records/LobbyRecords.h"
#include "net/api/records/RecordJson.h"

namespace cb::net::api {
namespace {

// Sets the contract for one block and resets it on the way out, also when an ASSERT returns early.
// Scopes must not be nested: the inner destructor resets to the strict contract, not to what the
// outer scope had installed.
class LenientScope {
public:
    // The reset comes first so that a false argument really means strict, whatever an earlier test
    // left installed.
    explicit LenientScope(bool lenient) {
        NetJsonLenientRequired::ResetForTesting();
        if (lenient) NetJsonLenientRequired::Install();
    }
    ~LenientScope() { NetJsonLenientRequired::ResetForTesting(); }
};

// A record with one member of each marker and kind, to pin the rules once.
struct Probe {
    static constexpr std::string_view RecordName = "Probe";
    // Starts at 7 and not 0, so a test can tell a kept constructor value from a number that was
    // merely zeroed.
    int32_t Count = 7;
    std::optional<std::string> Name;
    std::optional<int64_t> Cursor;
    std::optional<std::string> Note;
    UpdateStatus Status = UpdateStatus::NEEDLESS;
    // Starts as a filled optional with an empty list. That gives three outcomes to tell apart: a
    // missing member keeps the empty list, a null empties the optional, and a list replaces it.
    std::optional<std::vector<ExperimentAssignmentDto>> Items = std::vector<ExperimentAssignmentDto>{};
    std::optional<std::vector<uint8_t>> Bytes;
    std::optional<DateTimeOffset> At;
    // Takes the members that the list below does not name, so that they can be written again after
    // the named ones.
    JsonExtensionData AdditionalProperties;

    // One list serves both directions: the visitor V does the reading or the writing, and Self
    // lets the record be const or not. The order of the calls is the order in the written text, so
    // moving a line changes the output.
    template <class V, class Self>
    static void Members(V& v, Self& r) {
        // Required writes an empty value as null, and on reading the strict contract refuses it
        // when missing or null.
        v("count", r.Count, Presence::Required);
        v("name", r.Name, Presence::Required);
        // NonNull leaves an empty value out when writing. A missing member is fine when reading,
        // but a null is refused by the strict contract.
        v("cursor", r.Cursor, Presence::NonNull);
        // PresentMayBeNull must be there under both contracts, though its value may be null; an
        // empty value is written as null.
        v("note", r.Note, Presence::PresentMayBeNull);
        v("status", r.Status, Presence::NonNull);
        v("items", r.Items, Presence::Required);
        // Optional members are left out when empty and may be missing or null when read.
        v("bytes", r.Bytes, Presence::Optional);
        v("at", r.At, Presence::Optional);
    }
};

TEST(RecordJson, WritesMembersInOrderWithTheirMarkers) {
    Probe probe;
    // Cursor, bytes and date are empty and vanish, while name and note, just as empty, are written
    // as null because of their markers.
    EXPECT_EQ(ToJsonText(probe), R"({"count":7,"name":null,"note":null,"status":"NEEDLESS","items":[]})");
    probe.Name = "n";
    probe.Cursor = int64_t{9'007'199'254'740'993};
    // An emptied list under Required is written as null, where the untouched one above gave [].
    probe.Items = std::nullopt;
    // These two bytes encode to "+/8=", which shows the standard Base64 alphabet with its padding;
    // the URL alphabet would give - and _ instead.
    probe.Bytes = std::vector<uint8_t>{0xFB, 0xFF};
    // The second argument is the offset in minutes: 540 is +09:00. The seconds name midnight UTC,
    // so the text shows 09:00 with that offset.
    probe.At = DateTimeOffset::FromUnixSeconds(1'767'225'600, 9 * 60);
    probe.AdditionalProperties.SetJson("extra", R"({"z":[1,2]})");
    EXPECT_EQ(ToJsonText(probe),
              R"({"count":7,"name":"n","cursor":9007199254740993,"note":null,"status":"NEEDLESS","items":null,)"
              R"("bytes":"+/8=","at":"2026-01-01T09:00:00+09:00","extra":{"z":[1,2]}})");
}

// The unknown "later" comes first in the input and last in the output, as extension members follow
// the named ones. The date also changes form: Z is written back as +00:00, the same instant.
TEST(RecordJson, ReadsEveryKindAndKeepsUnknownMembersForTheNextWrite) {
    const LenientScope lenient(true);
    const char* text =
        R"({"later":true,"count":-5,"name":"n","cursor":-9223372036854775808,"note":null,"status":"FORCE",)"
        R"("items":[{"key":"k","variant":"v","version":2,"seen":1}],"bytes":"AAEC","at":"2026-12-27T14:28:09.1234567Z"})";
    const Probe probe = FromJsonText<Probe>(text);
    EXPECT_EQ(probe.Count, -5);
    EXPECT_EQ(probe.Name, "n");
    EXPECT_EQ(probe.Cursor, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(probe.Note.has_value());
    EXPECT_EQ(probe.Status, UpdateStatus::FORCE);
    ASSERT_EQ(probe.Items->size(), 1u);
    // Records inside a list keep their own unknown members, here "seen", held as raw JSON text.
    EXPECT_EQ((*probe.Items)[0].AdditionalProperties.Members.Find("seen")->Json, "1");
    EXPECT_EQ(*probe.Bytes, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(probe.At->ToIso(), "2026-12-27T14:28:09.1234567+00:00");
    EXPECT_EQ(ToJsonText(probe),
              R"({"count":-5,"name":"n","cursor":-9223372036854775808,"note":null,"status":"FORCE",)"
              R"("items":[{"key":"k","variant":"v","version":2,"seen":1}],"bytes":"AAEC",)"
              R"("at":"2026-12-27T14:28:09.1234567+00:00","later":true})");
}

// Lenient relaxes just the missing and null checks of Required and NonNull. A missing
// PresentMayBeNull member, a wrong type, a number outside int32 (2147483648 is one too many), a
// fraction, an unknown enumeration text or a null list element fails under both contracts.
TEST(RecordJson, MarkersUnderBothContracts) {
    struct Case {
        const char* Name;
        const char* Json;
        bool StrictReads;
        bool LenientReads;
    };
    const Case cases[] = {
        {"all present", R"({"count":1,"name":"a","note":null,"items":[]})", true, true},
        {"required number missing", R"({"name":"a","note":null,"items":[]})", false, true},
        {"required number null", R"({"count":null,"name":"a","note":null,"items":[]})", false, true},
        {"required text null", R"({"count":1,"name":null,"note":null,"items":[]})", false, true},
        {"non-null absent", R"({"count":1,"name":"a","note":null,"items":[]})", true, true},
        {"non-null null", R"({"count":1,"name":"a","cursor":null,"note":null,"items":[]})", false, true},
        {"non-null enum null", R"({"count":1,"name":"a","status":null,"note":null,"items":[]})", false, true},
        {"present-may-be-null missing", R"({"count":1,"name":"a","items":[]})", false, false},
        {"optional date null", R"({"count":1,"name":"a","note":null,"items":[],"at":null})", true, true},
        {"wrong type", R"({"count":"1","name":"a","note":null,"items":[]})", false, false},
        {"number out of range", R"({"count":2147483648,"name":"a","note":null,"items":[]})", false, false},
        {"fraction for an integer", R"({"count":1.5,"name":"a","note":null,"items":[]})", false, false},
        {"unknown enumeration text", R"({"count":1,"name":"a","note":null,"items":[],"status":"force"})", false, false},
        {"bad Base64", R"({"count":1,"name":"a","note":null,"items":[],"bytes":"@@"})", false, false},
        {"date without offset", R"({"count":1,"name":"a","note":null,"items":[],"at":"2026-01-01T00:00:00"})", false, false},
        {"null list element", R"({"count":1,"name":"a","note":null,"items":[null]})", false, false},
        {"not an object", R"([1])", false, false},
    };
    for (const bool lenient : {false, true}) {
        // Built anew in each pass, so the table runs once strict and once lenient with nothing
        // carried over.
        const LenientScope scope(lenient);
        for (const auto& c : cases) {
            const bool expected = lenient ? c.LenientReads : c.StrictReads;
            // Only JsonReadError counts as a refused read. Another exception type would escape the
            // loop and fail the test, which pins the error type too.
            bool read = true;
            try {
                (void)FromJsonText<Probe>(c.Json);
            } catch (const JsonReadError&) {
                read = false;
            }
            EXPECT_EQ(read, expected) << c.Name << (lenient ? " (lenient)" : " (strict)");
        }
    }
}

TEST(RecordJson, LenientNullsLeaveTheConstructorsValues) {
    const LenientScope lenient(true);
    // Count and status are null and items is missing; each keeps its starting value. Note has to
    // be given, as its marker is enforced even here.
    const Probe probe = FromJsonText<Probe>(R"({"count":null,"status":null,"note":null})");
    EXPECT_EQ(probe.Count, 7);
    EXPECT_EQ(probe.Status, UpdateStatus::NEEDLESS);
    EXPECT_TRUE(probe.Items.has_value() && probe.Items->empty());
}

TEST(RecordJson, InstallingTwiceKeepsTheLenientContract) {
    // Starts from the strict contract, so the first check proves that the installs below make the
    // change.
    const LenientScope scope(false);
    EXPECT_FALSE(NetJsonLenientRequired::IsInstalled());
    NetJsonLenientRequired::Install();
    NetJsonLenientRequired::Install();
    EXPECT_TRUE(NetJsonLenientRequired::IsInstalled());
    EXPECT_EQ(NetJsonSettings::Default().Contract, JsonContract::LenientRequired);
}

TEST(RecordJson, CheckVersionExperimentsAbsentNullAndPresent) {
    const LenientScope lenient(true);
    // Callers can tell three states apart: a missing list reads as empty, a null as no list, and a
    // given one as its entries.
    EXPECT_TRUE(FromJsonText<CheckVersionResponse>("{}").Experiments->empty());
    EXPECT_FALSE(FromJsonText<CheckVersionResponse>(R"({"experiments":null})").Experiments.has_value());
    const auto read = FromJsonText<CheckVersionResponse>(
        R"({"updateStatus":"OPTIONAL","specVersion":3,"maintenanceEndAt":"soon","isUnderMaintenance":true,)"
        R"("experiments":[{"key":"k","variant":"b","version":4}]})");
    EXPECT_EQ(read.UpdateStatus, UpdateStatus::OPTIONAL);
    EXPECT_EQ(read.SpecVersion, 3);
    // The end of maintenance is kept as plain text, so "soon" reads without any date check.
    EXPECT_EQ(read.MaintenanceEndAt, "soon");
    EXPECT_TRUE(read.IsUnderMaintenance);
    EXPECT_EQ((*read.Experiments)[0].Variant, "b");
}

TEST(RecordJson, ErrorBodiesReadTheEnvelopeParts) {
    const LenientScope lenient(true);
    const auto body = FromJsonText<ErrorResponseBody>(
        R"({"responseStatus":{"code":403,"message":"no","timestamp":5},"data":null,)"
        R"("errorInfo":{"path":"/p","errorType":"FORBIDDEN","numericCode":12,"exception":"x"}})");
    ASSERT_TRUE(body.ResponseStatus && body.ErrorInfo);
    EXPECT_EQ(body.ResponseStatus->Code, 403);
    EXPECT_EQ(body.ErrorInfo->ErrorType, "FORBIDDEN");
    EXPECT_EQ(body.ErrorInfo->NumericCode, 12);
    // An unknown member that is null is still kept, with the text null, so it is not lost when the
    // body is written again.
    EXPECT_EQ(body.AdditionalProperties.Members.Find("data")->Json, "null");
    const auto inactive = FromJsonText<UserInactiveResponse>(
        R"({"responseStatus":{"code":400},"errorInfo":{"errorType":"USER_INACTIVE"},"purgeSchedule":{"scheduledAt":1767830400}})");
    EXPECT_EQ(inactive.PurgeSchedule->ScheduledAt, 1'767'830'400);
    EXPECT_FALSE(FromJsonText<UserInactiveResponse>(R"({"errorInfo":{}})").PurgeSchedule.has_value());
}

// Reading accepts an offset as Z, with a colon or without one (+0900), and writing uses the colon
// form. Fractions go down to seven digits. An impossible date (29 February in 2023, month 13), a
// space for the T, a missing offset or trailing text makes the whole text unreadable.
TEST(DateTimeOffset, IsoTextsReadAndWriteBack) {
    struct Case {
        const char* Text;
        const char* Written;  // none: the text does not read
    };
    const Case cases[] = {
        {"2026-12-27T14:28:09Z", "2026-12-27T14:28:09+00:00"},
        {"2026-12-27T14:28:09.5-03:30", "2026-12-27T14:28:09.5-03:30"},
        {"2024-02-29T23:59:59.0000001+0900", "2024-02-29T23:59:59.0000001+09:00"},
        {"0001-01-01T00:00:00+00:00", "0001-01-01T00:00:00+00:00"},
        {"1969-12-31T23:59:59.9Z", "1969-12-31T23:59:59.9+00:00"},
        {"2023-02-29T00:00:00Z", nullptr},
        {"2026-13-01T00:00:00Z", nullptr},
        {"2026-12-27 14:28:09Z", nullptr},
        {"2026-12-27T14:28:09", nullptr},
        {"2026-12-27T14:28:09Zjunk", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto date = DateTimeOffset::ParseIso(c.Text);
        // A refused text gives an empty optional and no exception, and there is nothing to write
        // back, so the loop moves on.
        if (!c.Written) {
            EXPECT_FALSE(date.has_value()) << c.Text;
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.Text;
        EXPECT_EQ(date->ToIso(), c.Written);
    }
    // The default value is the first day of year 1, not the Unix epoch, which matters to code that
    // checks for an unset date.
    EXPECT_EQ(DateTimeOffset{}.ToIso(), "0001-01-01T00:00:00+00:00");
    // UnixTicks counts the instant in UTC: 09:00 at +09:00 and midnight UTC give the same ticks,
    // whatever offset is kept for display.
    EXPECT_EQ(DateTimeOffset::ParseIso("2026-01-01T09:00:00+09:00")->UnixTicks,
              DateTimeOffset::FromUnixSeconds(1'767'225'600).UnixTicks);
}

}  // namespace
}  // namespace cb::net::api
