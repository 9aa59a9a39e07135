// The chat frames and the discriminator that picks a gateway frame's record.

#include <gtest/gtest.h>

#include "net/api/records/ChatFrameRecords.h"
#include "net/api/records/RecordJson.h"
#include "net/common/NetErrors.h"

namespace cb::net::api {
namespace {

// Shorthand for the shared converter. It is returned by reference, so each test reads and writes
// through the one instance that ForOutboundChatFrame hands out.
const JsonInheritanceConverter& Converter() { return JsonInheritanceConverter::ForOutboundChatFrame(); }

TEST(ChatFrames, TheTypePicksTheRecordByItsExactName) {
    // The read returns a pointer to the base frame, so the dynamic_cast is what proves which
    // record was built. ASSERT_NE then stops the test before a null frame is used.
    const auto subscribed = Converter().ReadOutboundChatFrame(R"({"type":"ChatSubscribedFrame","roomId":"r1"})");
    const auto* frame = dynamic_cast<const ChatSubscribedFrame*>(subscribed.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->RoomId, "r1");
    // The discriminator is consumed by the read: "type" must not turn up among the extension
    // members, or the next write would carry it twice.
    EXPECT_TRUE(frame->AdditionalProperties.empty());

    // Frames whose type matches no record name still read. They become the base record and keep
    // their other members, in text order, as extension members.
    const struct {
        const char* Text;
        std::vector<std::string> Extension;
    } bare[] = {
        {R"({"type":"message","roomId":"r1"})", {"roomId"}},          // the document's kind, not a record name
        {R"({"roomId":"r1","n":2})", {"roomId", "n"}},               // no type at all
        {R"({"type":"chatpongframe","timestamp":1})", {"timestamp"}},  // names compare case-sensitively
        {R"({"type":7,"x":1})", {"x"}},                              // a number is its digits
    };
    for (const auto& c : bare) {
        SCOPED_TRACE(c.Text);
        const auto read = Converter().ReadOutboundChatFrame(c.Text);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->TypeName(), "OutboundChatFrame");
        std::vector<std::string> names;
        for (const auto& [name, value] : read->AdditionalProperties.Members.Entries) names.push_back(name);
        EXPECT_EQ(names, c.Extension);
    }
    // The JSON null is the one text here that gives a null pointer instead of a frame or an
    // exception.
    EXPECT_EQ(Converter().ReadOutboundChatFrame("null"), nullptr);
}

TEST(ChatFrames, WritingPutsTheRecordNameFirstAndReadsBack) {
    ChatPongFrame pong;
    pong.Timestamp = 5;
    EXPECT_EQ(Converter().WriteOutboundChatFrame(pong), R"({"type":"ChatPongFrame","timestamp":5})");
    // The reading side depends on the name that writing puts in "type", so a frame must survive
    // its own text.
    const auto back = Converter().ReadOutboundChatFrame(Converter().WriteOutboundChatFrame(pong));
    ASSERT_NE(dynamic_cast<const ChatPongFrame*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<const ChatPongFrame&>(*back).Timestamp, 5);

    // A base frame is written under its own record name, followed by its extension members, so a
    // kept roomId goes out again.
    OutboundChatFrame plain;
    plain.AdditionalProperties.SetText("roomId", "r9");
    EXPECT_EQ(Converter().WriteOutboundChatFrame(plain), R"({"type":"OutboundChatFrame","roomId":"r9"})");

    ChatMessageFrame message;
    message.RoomId = "r";
    message.Message = "hi";
    // Metadata that was never set is left out, not written as null. Once set, its bytes travel as
    // Base64: 1, 2, 3 becomes AQID.
    EXPECT_EQ(Converter().WriteOutboundChatFrame(message).find("metadata"), std::string::npos);
    message.Metadata = std::vector<uint8_t>{1, 2, 3};
    EXPECT_NE(Converter().WriteOutboundChatFrame(message).find(R"("metadata":"AQID")"), std::string::npos);
}

TEST(ChatFrames, ClientFramesWriteOnlyWhatIsSet) {
    InboundChatFrame frame;
    frame.Op = ChatInboundOp::Send;
    frame.RoomId = "r1";
    frame.Message = "hello";
    EXPECT_EQ(ToJsonText(frame), R"({"op":"send","roomId":"r1","message":"hello"})");
    // The enumerator's underscore stands for a dot on the wire. The other members keep their
    // values, so only "op" changes.
    frame.Op = ChatInboundOp::Chat_unsubscribe;
    EXPECT_EQ(ToJsonText(frame), R"({"op":"chat.unsubscribe","roomId":"r1","message":"hello"})");
}

TEST(ChatFrames, AMemberOfTheWrongTypeFailsTheRead) {
    // Once the type has picked a record, a bad member fails the read; there is no fallback to the
    // base frame. A top-level array and a cut-off text raise the same JsonReadError.
    EXPECT_THROW(Converter().ReadOutboundChatFrame(R"({"type":"ChatPongFrame","timestamp":"soon"})"), JsonReadError);
    EXPECT_THROW(Converter().ReadOutboundChatFrame(R"({"type":"ChatRoomMemberChangedFrame","action":"kick"})"), JsonReadError);
    EXPECT_THROW(Converter().ReadOutboundChatFrame("[1]"), JsonReadError);
    EXPECT_THROW(Converter().ReadOutboundChatFrame("{"), JsonReadError);
}

}  // namespace
}  // namespace cb::net::api
