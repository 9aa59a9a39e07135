/*
 * Reads typed members out of parsed JSON for the player records and writes their state back as
 * text. The Read overloads share one contract: an absent or null member leaves the field as it
 * was, and a value of the wrong kind or out of range throws DataError through Refuse, which names
 * the member but not its value. Results are converted aside and stored only on success, so a
 * refused member does not leave its field half changed.
 */
#include "profile/records/RecordJson.h"

#include <cmath>
#include <limits>

namespace cb::profile::RecordJson {

namespace {

[[noreturn]] void Refuse(std::string_view name, std::string_view what) {
    throw DataError("member '" + std::string(name) + "' " + std::string(what));
}

// Null is treated like a missing member. The pointer leads into the object, so it is valid only
// while that JSON value lives unchanged.
const Json* Member(const Json& object, std::string_view name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

template <class Int>
bool ToInteger(const Json& value, Int& out) {
    // The library reports unsigned numbers as integers too, so they are excluded here; a value
    // above the signed 64-bit maximum would otherwise wrap to a negative one.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const int64_t v = value.get<int64_t>();
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Only whole numbers inside the range; the limits are exact doubles for 32 bits and
        // the 64-bit upper limit rounds up, hence the strict comparison.
        if (!std::isfinite(v) || std::trunc(v) != v) return false;
        // Negating the minimum gives an exact power of two as the upper bound. For 32 bits that is
        // 2147483648.0, so 2147483647.0 passes and 2147483648.0 is refused before the cast, which
        // would be undefined for it. Likewise 3.0 is read as 3, while 3.5 was already refused
        // above.
        if (v < static_cast<double>(std::numeric_limits<Int>::min()) ||
            v >= -static_cast<double>(std::numeric_limits<Int>::min())) {
            return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

template <class Int>
void ReadInteger(const Json& object, std::string_view name, Int& field, std::string_view what) {
    const Json* value = Member(object, name);
    if (!value) return;
    Int v{};
    if (!ToInteger(*value, v)) Refuse(name, what);
    field = v;
}

}  // namespace

Json ParseObject(std::string_view text) {
    // Malformed or empty text makes the parser throw its own exception, not DataError, so a caller
    // has to expect both.
    Json root = Json::parse(text);
    if (!root.is_object()) throw DataError("the text is not a JSON object");
    return root;
}

const Json& ItemsOf(const Json& root) {
    // Static, so that the reference returned for a missing list outlives the call. Otherwise the
    // result refers into root, which the caller must keep alive while iterating.
    static const Json empty = Json::array();
    const Json* items = ArrayMember(root, "Items");
    return items ? *items : empty;
}

void Read(const Json& object, std::string_view name, bool& field) {
    const Json* value = Member(object, name);
    if (!value) return;
    if (!value->is_boolean()) Refuse(name, "is not a boolean");
    field = value->get<bool>();
}

void Read(const Json& object, std::string_view name, int32_t& field) {
    ReadInteger(object, name, field, "is not a 32-bit integer");
}

void Read(const Json& object, std::string_view name, int64_t& field) {
    ReadInteger(object, name, field, "is not a 64-bit integer");
}

void Read(const Json& object, std::string_view name, std::string& field) {
    const Json* value = Member(object, name);
    if (!value) return;
    if (!value->is_string()) Refuse(name, "is not a text");
    field = value->get<std::string>();
}

void Read(const Json& object, std::string_view name, std::vector<int32_t>& field) {
    const Json* list = ArrayMember(object, name);
    if (!list) return;
    std::vector<int32_t> values;
    values.reserve(list->size());
    for (const auto& element : *list) {
        int32_t v = 0;
        if (!ToInteger(element, v)) Refuse(name, "holds an element that is not a 32-bit integer");
        values.push_back(v);
    }
    // Replaces the whole list and appends nothing: an empty list in the text empties the field,
    // whereas a missing one leaves it alone.
    field = std::move(values);
}

void Read(const Json& object, std::string_view name, std::vector<std::string>& field) {
    const Json* list = ArrayMember(object, name);
    if (!list) return;
    std::vector<std::string> values;
    values.reserve(list->size());
    for (const auto& element : *list) {
        if (!element.is_string()) Refuse(name, "holds an element that is not a text");
        values.push_back(element.get<std::string>());
    }
    field = std::move(values);
}

const Json& ObjectElement(const Json& element, std::string_view listName) {
    // An element has no name of its own, so the error carries the name of its list.
    if (!element.is_object()) Refuse(listName, "holds an element that is not an object");
    return element;
}

const Json* ArrayMember(const Json& object, std::string_view name) {
    const Json* value = Member(object, name);
    if (value && !value->is_array()) Refuse(name, "is not a list");
    return value;
}

const Json* ObjectMember(const Json& object, std::string_view name) {
    const Json* value = Member(object, name);
    if (value && !value->is_object()) Refuse(name, "is not an object");
    return value;
}

std::string ItemList(Out items) {
    Out root = Out::object();
    // Anything but a list is written as an empty one, so the text has an "Items" list that ItemsOf
    // can read back.
    root["Items"] = items.is_array() ? std::move(items) : Out::array();
    return root.dump();
}

std::string Write(const Out& state, bool indented) { return indented ? state.dump(4) : state.dump(); }

}  // namespace cb::profile::RecordJson
