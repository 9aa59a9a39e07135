#pragma once
// Reading and writing the plain-record JSON of the player records. Included by the records'
// sources only (it brings in nlohmann/json).
//
// Reading follows the stored form's rules: a member the text lacks, or holds null, keeps the
// state's default; members that are no fields are ignored; a member of the wrong type or out
// of its type's range refuses the whole text (DataError naming the member, never its
// value). Numbers written as integral floats (5.0) read as integers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "profile/records/UserRecord.h"

namespace cb::profile::RecordJson {

using Json = nlohmann::json;
// Written members keep their declared order.
using Out = nlohmann::ordered_json;

// The text as a JSON object; DataError for JSON of another kind (the JSON reader's
// own error for text that is no JSON).
Json ParseObject(std::string_view text);

// The elements of the item-list form {"Items":[...]}: empty when "Items" is absent or null.
const Json& ItemsOf(const Json& root);

void Read(const Json& object, std::string_view name, bool& field);
void Read(const Json& object, std::string_view name, int32_t& field);
void Read(const Json& object, std::string_view name, int64_t& field);
void Read(const Json& object, std::string_view name, std::string& field);
void Read(const Json& object, std::string_view name, std::vector<int32_t>& field);
void Read(const Json& object, std::string_view name, std::vector<std::string>& field);

// The element as an object; DataError naming the list otherwise.
const Json& ObjectElement(const Json& element, std::string_view listName);

// The member when present and not null, else null; DataError when it is no array.
const Json* ArrayMember(const Json& object, std::string_view name);
// The member when present and not null, else null; DataError when it is no object.
const Json* ObjectMember(const Json& object, std::string_view name);

// The item-list form of the written items, compact.
std::string ItemList(Out items);
// A state object, compact (indented by four spaces when indented is set).
std::string Write(const Out& state, bool indented = false);

}  // namespace cb::profile::RecordJson
