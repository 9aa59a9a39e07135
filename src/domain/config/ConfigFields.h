#pragma once
// The reader behind every configuration asset: a JSON object whose members are the asset's
// fields by their authored names. Absent members keep the asset's defaults; malformed JSON, a
// member that is not the asset's, or a value of the wrong type refuses the whole asset with
// "[<Asset>] line N: <what>" (the line of the member, or of the syntax error), so the content
// build can point the author at the place.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class ConfigValue;

// One field: its member name and how a value is stored (an error text refuses it).
struct ConfigField {
    std::string_view Name;
    std::function<std::string(const ConfigValue& value)> Read;
};

// A member's value as a field reads it; each getter gives an error text when the value is not
// of its kind (empty on success).
class ConfigValue {
public:
    explicit ConfigValue(const void* json) : json_(json) {}
    std::string Float(float& out) const;
    std::string Int(int32_t& out) const;
    std::string Text(std::string& out) const;
    // Three numbers, as an array [x, y, z] or an object {"x", "y", "z"} (absent axes keep theirs).
    std::string Position(Vector3& out) const;
    // An array whose elements each read through `element`, which gets the element and its index.
    std::string Array(const std::function<std::string(const ConfigValue&, size_t)>& element, size_t& count) const;
    // An object's members read through their own fields.
    std::string Object(std::string_view asset, const std::vector<ConfigField>& fields) const;

private:
    const void* json_;  // nlohmann::json, kept out of this header
};

// Reads the text's members into the fields; fails with the asset's name and the line.
Result<void> ReadConfigFields(std::string_view asset, std::string_view text, const std::vector<ConfigField>& fields);

}  // namespace cb::domain
