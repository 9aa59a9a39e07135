/*
 * Turns JSON text into typed fields, carrying failures as plain texts where empty means success.
 * ReadConfigFields parses the document and passes it to ReadMembers, which matches each member to
 * a field and calls that field's reader with a ConfigValue. Nested lists and objects go back
 * through the same getters, and each level puts its own name or index before the error. Only the
 * outermost call adds the asset name and line.
 */
#include "domain/config/ConfigFields.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace cb::domain {
namespace {

using Json = nlohmann::json;

const Json& AsJson(const void* json) { return *static_cast<const Json*>(json); }

// The 1-based line of the first place where the member's quoted name is written, 0 if none.
int LineOfMember(std::string_view text, std::string_view member) {
    const std::string quoted = "\"" + std::string(member) + "\"";
    const size_t at = text.find(quoted);
    if (at == std::string_view::npos) return 0;
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
    return line;
}

// The line of a syntax error at a byte offset.
int LineOfByte(std::string_view text, size_t byte) {
    int line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n' ? 1 : 0;
    return line;
}

std::string Located(std::string_view asset, int line, std::string_view what) {
    std::string out = "[" + std::string(asset) + "] ";
    if (line > 0) out += "line " + std::to_string(line) + ": ";
    return out + std::string(what);
}

// Members are visited in the JSON object's sorted key order, not in the order written, so with two
// bad members the alphabetically first is reported. Reading stops there, and fields already read
// keep their new values.
std::string ReadMembers(const Json& object, const std::vector<ConfigField>& fields, std::string& failedMember) {
    for (const auto& [key, value] : object.items()) {
        const ConfigField* field = nullptr;
        for (const ConfigField& candidate : fields)
            if (candidate.Name == key) field = &candidate;
        // Set before either check can return, so on failure the caller knows which member to look
        // up in the text.
        failedMember = key;
        if (field == nullptr) return "unknown member '" + key + "'";
        if (std::string error = field->Read(ConfigValue(&value)); !error.empty()) return key + ": " + error;
    }
    failedMember.clear();
    return {};
}

}  // namespace

std::string ConfigValue::Float(float& out) const {
    const Json& v = AsJson(json_);
    if (!v.is_number()) return "must be a number";
    const double number = v.get<double>();
    // Checked while still a double, because converting a value beyond the float range is
    // undefined.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return "does not fit a float";
    out = static_cast<float>(number);
    return {};
}

std::string ConfigValue::Int(int32_t& out) const {
    const Json& v = AsJson(json_);
    if (!v.is_number_integer()) return "must be an integer";
    // Non-negative literals are stored unsigned and must be compared that way:
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                               : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                  v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
        return "does not fit 32 bits";
    out = static_cast<int32_t>(v.get<int64_t>());
    return {};
}

std::string ConfigValue::Text(std::string& out) const {
    const Json& v = AsJson(json_);
    if (!v.is_string()) return "must be a text";
    out = v.get<std::string>();
    return {};
}

std::string ConfigValue::Position(Vector3& out) const {
    const Json& v = AsJson(json_);
    // Axes are written straight into the output, so [1, "a", 3] fails with "[1] must be a number"
    // after x has already become 1.
    float* axes[3] = {&out.x, &out.y, &out.z};
    if (v.is_array()) {
        if (v.size() != 3) return "must be three numbers [x, y, z]";
        for (size_t i = 0; i < 3; ++i)
            if (std::string error = ConfigValue(&v[i]).Float(*axes[i]); !error.empty()) return "[" + std::to_string(i) + "] " + error;
        return {};
    }
    if (v.is_object()) {
        static constexpr const char* kAxes[3] = {"x", "y", "z"};
        for (const auto& [key, axis] : v.items()) {
            int index = -1;
            for (int i = 0; i < 3; ++i)
                if (key == kAxes[i]) index = i;
            if (index < 0) return "unknown axis '" + key + "'";
            if (std::string error = ConfigValue(&axis).Float(*axes[index]); !error.empty()) return key + " " + error;
        }
        return {};
    }
    return "must be a position [x, y, z] or {\"x\", \"y\", \"z\"}";
}

std::string ConfigValue::Array(const std::function<std::string(const ConfigValue&, size_t)>& element, size_t& count) const {
    const Json& v = AsJson(json_);
    if (!v.is_array()) return "must be a list";
    // Set before the elements are read, so the callback can already rely on the count; it stays
    // set if an element fails.
    count = v.size();
    for (size_t i = 0; i < v.size(); ++i)
        if (std::string error = element(ConfigValue(&v[i]), i); !error.empty()) return "[" + std::to_string(i) + "] " + error;
    return {};
}

std::string ConfigValue::Object(std::string_view, const std::vector<ConfigField>& fields) const {
    const Json& v = AsJson(json_);
    if (!v.is_object()) return "must be an object";
    // The nested member's name is dropped, so the reported line is that of the top-level member,
    // while the error text still spells out the path down to the nested one.
    std::string member;
    return ReadMembers(v, fields, member);
}

Result<void> ReadConfigFields(std::string_view asset, std::string_view text, const std::vector<ConfigField>& fields) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        return Result<void>::Failure(Located(asset, LineOfByte(text, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON"));
    }
    if (!doc.is_object()) return Result<void>::Failure(Located(asset, 1, "the asset must be a JSON object"));
    std::string member;
    if (std::string error = ReadMembers(doc, fields, member); !error.empty())
        return Result<void>::Failure(Located(asset, LineOfMember(text, member), error));
    return Result<void>::Success();
}

}  // namespace cb::domain
