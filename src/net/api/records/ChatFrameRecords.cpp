/*
 * Turns chat frame JSON into the concrete record its discriminator names, and back again. Both
 * directions use one table that Family builds on first use: Find picks a row by key, and that
 * row's Read or Write does the typed work behind the base type. Find always yields a row, because
 * the base record at the end takes any key the others did not match.
 */
#include "net/api/records/ChatFrameRecords.h"

#include <functional>

#include "net/api/records/RecordJson.h"
#include "net/common/NetErrors.h"

namespace cb::net::api {

namespace {

struct Subtype {
    // A view, so it must point at text that outlives the static table, as the RecordName constants
    // do.
    std::string_view Key;
    std::function<std::unique_ptr<OutboundChatFrame>(const Json&)> Read;
    std::function<Json(const OutboundChatFrame&)> Write;
};

template <class T>
Subtype Entry() {
    // Write's cast is unchecked. It holds because the row is looked up by the frame's own
    // TypeName, so a new frame must return the same name that its row uses as key.
    return Subtype{T::RecordName,
                   [](const Json& object) -> std::unique_ptr<OutboundChatFrame> {
                       auto frame = std::make_unique<T>();
                       ReadRecord(object, *frame);
                       return frame;
                   },
                   [](const OutboundChatFrame& frame) { return WriteRecord(static_cast<const T&>(frame)); }};
}

// In the order of the family's attributes; the base record last, for everything else.
const std::vector<Subtype>& Family() {
    static const std::vector<Subtype> family{Entry<ChatErrorFrame>(),
                                             Entry<ChatMessageFrame>(),
                                             Entry<ChatPongFrame>(),
                                             Entry<ChatRoomMemberChangedFrame>(),
                                             Entry<ChatRoomMembersSnapshotFrame>(),
                                             Entry<ChatSubscribedFrame>(),
                                             Entry<ChatUnsubscribedFrame>(),
                                             Entry<OutboundChatFrame>()};
    return family;
}

const Subtype& Find(std::string_view key) {
    for (const Subtype& subtype : Family()) {
        if (subtype.Key == key) return subtype;
    }
    // The comparison is exact: "ChatPongFrame" finds its row, while "chatpongframe" ends here and
    // is read as the base record.
    return Family().back();
}

}  // namespace

const JsonInheritanceConverter& JsonInheritanceConverter::ForOutboundChatFrame() {
    static const JsonInheritanceConverter converter("type");
    return converter;
}

std::unique_ptr<OutboundChatFrame> JsonInheritanceConverter::ReadOutboundChatFrame(std::string_view jsonText) const {
    // The last argument turns the parser's exceptions off, so malformed text comes back as a
    // discarded value and is reported as JsonReadError below.
    Json object = Json::parse(jsonText, nullptr, false);
    if (object.is_discarded()) throw JsonReadError("OutboundChatFrame: not JSON");
    if (object.is_null()) return nullptr;
    if (!object.is_object()) throw JsonReadError("OutboundChatFrame: expected an object");
    // Stays empty when there is no discriminator; no row has an empty key, so the base record is
    // read.
    std::string key;
    if (const auto it = object.find(discriminatorName_); it != object.end()) {
        // A number becomes its digits; any other value its JSON text.
        key = it->is_string() ? it->get<std::string>() : it->dump();
        // No record of the family has a member of the discriminator's name.
        object.erase(it);
    }
    return Find(key).Read(object);
}

std::string JsonInheritanceConverter::WriteOutboundChatFrame(const OutboundChatFrame& frame) const {
    const std::string_view key = GetSubtypeDiscriminator(frame);
    Json out = Json::object();
    out[discriminatorName_] = std::string(key);
    const Json members = Find(key).Write(frame);
    if (members.is_object()) {
        for (auto it = members.begin(); it != members.end(); ++it) {
            // Keeps an extension member of the same name from overwriting the discriminator set
            // above.
            if (it.key() != discriminatorName_) out[it.key()] = it.value();
        }
    }
    return detail::Compact(out);
}

}  // namespace cb::net::api
