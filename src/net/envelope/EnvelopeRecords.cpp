/*
 * Converts the envelope's two records between JSON and their structs. Both FromJson methods first
 * require an object, then read each member through shared helpers that tolerate a missing member
 * but throw EnvelopeFormatError on a wrong type. Unknown members are ignored. ToJson leaves out
 * absent optional values, though the two records treat empty text differently.
 */
#include <limits>
#include <nlohmann/json.hpp>

#include "net/envelope/ErrorInfo.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::net {

namespace {

[[noreturn]] void WrongType(const char* record, const char* member, const char* expected) {
    throw EnvelopeFormatError(std::string("[") + record + "] \"" + member + "\" is not " + expected + ".");
}

// The member's value, or none when it is missing (or null and nulls are skipped).
const nlohmann::ordered_json* Member(const nlohmann::ordered_json& object, const char* name) {
    // A JSON null is returned as a value here; the callers decide whether it is acceptable.
    const auto found = object.find(name);
    if (found == object.end()) return nullptr;
    return &*found;
}

// None means missing, or null where nullAllowed is set; a value of the wrong type or out of range
// throws.
std::optional<int64_t> ReadInteger(const char* record, const nlohmann::ordered_json& object, const char* name, int64_t min,
                                   int64_t max, bool nullAllowed) {
    const nlohmann::ordered_json* value = Member(object, name);
    if (!value) return std::nullopt;
    if (value->is_null()) {
        if (nullAllowed) return std::nullopt;
        WrongType(record, name, "a number");
    }
    // The JSON library stores parsed non-negative integers as unsigned, so 200 takes this path and
    // -1 the signed one below. The comparison happens before the cast, so a huge value cannot wrap
    // to a negative: 3000000000 as a status code exceeds 2147483647 and throws. The lower bound
    // needs no check here while callers pass a negative minimum.
    if (value->is_number_unsigned()) {
        if (value->get<uint64_t>() > static_cast<uint64_t>(max)) WrongType(record, name, "a number in range");
        return static_cast<int64_t>(value->get<uint64_t>());
    }
    // A number written with a fraction is refused, even 200.0.
    if (!value->is_number_integer()) WrongType(record, name, "an integer");
    const auto number = value->get<int64_t>();
    if (number < min || number > max) WrongType(record, name, "a number in range");
    return number;
}

void ReadText(const char* record, const nlohmann::ordered_json& object, const char* name, std::string& out) {
    const nlohmann::ordered_json* value = Member(object, name);
    // Missing and null both leave the caller's default text in place.
    if (!value || value->is_null()) return;
    if (!value->is_string()) WrongType(record, name, "a string");
    out = value->get<std::string>();
}

void RequireObject(const char* record, const nlohmann::ordered_json& object) {
    if (!object.is_object()) throw EnvelopeFormatError(std::string("[") + record + "] is not a JSON object.");
}

}  // namespace

ResponseStatus ResponseStatus::FromJson(const nlohmann::ordered_json& object) {
    RequireObject("ResponseStatus", object);
    ResponseStatus status;
    if (auto code = ReadInteger("ResponseStatus", object, "code", std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max(), true)) {
        status.Code = static_cast<int32_t>(*code);
    }
    ReadText("ResponseStatus", object, "message", status.Message);
    // Unlike "code", a null timestamp throws; a missing one keeps the struct's default.
    if (auto timestamp = ReadInteger("ResponseStatus", object, "timestamp", std::numeric_limits<int64_t>::min(),
                                     std::numeric_limits<int64_t>::max(), false)) {
        status.Timestamp = *timestamp;
    }
    return status;
}

nlohmann::ordered_json ResponseStatus::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (Code) out["code"] = *Code;
    // Message and timestamp are written even when empty or zero; only the code can be absent.
    out["message"] = Message;
    out["timestamp"] = Timestamp;
    return out;
}

ErrorInfo ErrorInfo::FromJson(const nlohmann::ordered_json& object) {
    RequireObject("ErrorInfo", object);
    ErrorInfo info;
    ReadText("ErrorInfo", object, "path", info.Path);
    ReadText("ErrorInfo", object, "errorType", info.ErrorType);
    info.NumericCode = ReadInteger("ErrorInfo", object, "numericCode", std::numeric_limits<int64_t>::min(),
                                   std::numeric_limits<int64_t>::max(), true);
    ReadText("ErrorInfo", object, "exception", info.Exception);
    return info;
}

nlohmann::ordered_json ErrorInfo::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Empty text is dropped, so a "path" read as "" does not reappear when written back. A numeric
    // code of 0 does, because presence is tested rather than value.
    if (!Path.empty()) out["path"] = Path;
    if (!ErrorType.empty()) out["errorType"] = ErrorType;
    if (NumericCode) out["numericCode"] = *NumericCode;
    if (!Exception.empty()) out["exception"] = Exception;
    return out;
}

}  // namespace cb::net
