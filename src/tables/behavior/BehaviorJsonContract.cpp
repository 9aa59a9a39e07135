/*
 * Turns behaviour JSON into objects and back by walking the field descriptors each class supplies.
 * A text read passes a blank check and a depth-limited parse, then a Reader picks the class from
 * "$type", creates it and lets each field's Read fill it, handing itself over as the context for
 * nested objects. Writing walks the same field tables the other way. Library exceptions from
 * reading are rethrown as DataError, and the Try functions turn exceptions into text, where an
 * empty error string marks success.
 */
#include "tables/behavior/BehaviorJsonContract.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::tables {

namespace {

// Deeper documents are refused before anything walks them, so no recursion over a hostile text
// can exhaust the stack.
constexpr int MaxDepth = 96;

// These four characters are JSON's own whitespace. A zero-length text counts as blank too, since
// the search finds nothing in it.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Json is the ordered type for reading and the unordered one for JsonEquals. The caller gets a
// complete document or an exception; text left over after the first value is an error as well.
template <class Json>
Json ParseLimited(std::string_view text) {
    // The callback runs while the text is still being consumed, so the throw stops the parser
    // before a deep tree exists. The outermost value has depth 0 and each enclosing array or
    // object adds one: a value inside 96 containers passes, one inside 97 throws.
    typename Json::parser_callback_t limit = [](int depth, nlohmann::detail::parse_event_t, Json&) {
        if (depth > MaxDepth) throw DataError("JSON nested deeper than " + std::to_string(MaxDepth) + " levels");
        // True keeps the element; false would make the parser drop it from the document without an
        // error.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limit);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(e.what());
    }
}

// Serves one read. Nested objects go through the same instance, so they share its registry and add
// to one warning count. The registry is held by reference and must outlive the Reader.
class Reader final : public BehaviorReadContext {
public:
    explicit Reader(const BehaviorTypeRegistry& registry) : registry_(registry) {}

    enum class Foreign { Fail, Skip };

    // Entry point for nested behaviour fields. Skip turns an object of another root into nullptr,
    // where Fail would abandon the enclosing object as well.
    std::unique_ptr<BehaviorObject> ReadBehavior(const BehaviorJson& json, const BehaviorRootInfo& root,
                                                 const std::string& path) override {
        return ReadRooted(json, root, path, Foreign::Skip);
    }

    // Checks run from the token's kind to "$type" to the registry, and the root is compared last,
    // once the class is known. A nullptr result means JSON null or a skipped object, not a
    // failure; failures leave as exceptions.
    std::unique_ptr<BehaviorObject> ReadRooted(const BehaviorJson& json, const BehaviorRootInfo& root, const std::string& path,
                                               Foreign foreign) {
        if (json.is_null()) return nullptr;
        if (!json.is_object()) detail::WrongToken(*this, json, "an object", path);
        auto typeIt = json.find("$type");
        // The order matters: end() must not be dereferenced, and get_ref raises the library's type
        // error on anything but a string.
        if (typeIt == json.end() || !typeIt->is_string() || typeIt->get_ref<const std::string&>().empty()) {
            Fail("$type 누락 — path '" + path + "' (" + root.Name + ")");
        }
        const auto& name = typeIt->get_ref<const std::string&>();
        const BehaviorClassInfo* info = registry_.TypeOf(name);
        if (info == nullptr) {
            // A name without a descriptor may be one the registry refused; its recorded reason is
            // then reported in place of the generic unknown-type message.
            if (const std::string* refusal = registry_.RefusalOf(name)) Fail(*refusal);
            Fail("알 수 없는 $type '" + name + "' — path '" + path + "'");
        }
        // Roots are compared by address, not by name, so the declared root must be the very
        // BehaviorRootInfo the class descriptors point to. A plain class named in "$type" has a
        // null Root, so it also ends up here and is shown as "-".
        if (info->Root != &root) {
            const std::string message = "$type '" + name + "' 루트 불일치: " + (info->Root ? info->Root->Name : std::string("-")) +
                                        " ≠ " + root.Name + " — path '" + path + "'";
            if (foreign == Foreign::Fail) Fail(message);
            Warn("[BehaviorJsonContract] " + message + "; skipped");
            return nullptr;
        }
        return Fill(*info, json, path);
    }

    std::unique_ptr<BehaviorObject> ReadPlain(const BehaviorJson& json, const BehaviorClassInfo& info,
                                              const std::string& path) override {
        if (json.is_null()) return nullptr;
        if (!json.is_object()) detail::WrongToken(*this, json, "an object", path);
        return Fill(info, json, path);
    }

    void Warn(const std::string& message) override {
        ++warnings_;
        cb::log::Warning(message);
    }
    int Warnings() const { return warnings_; }

private:
    // Iterates over the descriptor's fields rather than the JSON members, so the order of members
    // in the text has no influence. A key conflict is refused before anything is created, because
    // one JSON value could not be assigned to two fields.
    std::unique_ptr<BehaviorObject> Fill(const BehaviorClassInfo& info, const BehaviorJson& json, const std::string& path) {
        if (!info.KeyConflict.empty()) Fail(info.KeyConflict);
        if (!info.Create) Fail("'" + info.Name + "' cannot be created — path '" + path + "'");
        auto object = info.Create();
        for (const auto& field : info.Fields) {
            auto it = json.find(field.Key);
            if (it == json.end()) continue;  // keeps the constructor's value
            // The path grows by one member at each level, so an error deep in nested objects names
            // the whole way down from the top.
            field.Read(*object, *it, *this, detail::MemberPath(path, field.Key));
        }
        return object;
    }

    const BehaviorTypeRegistry& registry_;
    int warnings_ = 0;
};

// Root or Plain must be set: Plain is dereferenced whenever Root is null. The foreign choice has
// no effect on plain classes.
std::unique_ptr<BehaviorObject> ReadOne(const BehaviorJson& json, const BehaviorDeclaredType& declared, Reader& reader,
                                        const std::string& path, Reader::Foreign foreign) {
    if (declared.Root) return reader.ReadRooted(json, *declared.Root, path, foreign);
    return reader.ReadPlain(json, *declared.Plain, path);
}

// Skipped elements leave no gap. For [A, null, B] the result holds A and B, so B sits at position
// 1 while messages about it use its JSON index 2. An error in one element abandons the whole list.
std::vector<std::unique_ptr<BehaviorObject>> ReadList(std::string_view json, const BehaviorDeclaredType& declared, Reader& reader) {
    std::vector<std::unique_ptr<BehaviorObject>> out;
    if (IsBlank(json)) return out;
    const auto document = ParseLimited<BehaviorJson>(json);
    if (document.is_null()) return out;
    if (!document.is_array()) detail::WrongToken(reader, document, "an array", "");
    try {
        out.reserve(document.size());
        for (std::size_t i = 0; i < document.size(); ++i) {
            const auto path = detail::IndexPath("", i);
            if (document[i].is_null()) {
                reader.Warn("[BehaviorJsonContract] null element skipped — path '" + path + "'");
                continue;
            }
            if (auto element = ReadOne(document[i], declared, reader, path, Reader::Foreign::Skip)) out.push_back(std::move(element));
        }
    } catch (const nlohmann::json::exception& e) {
        throw DataError(e.what());
    }
    return out;
}

// An indent of -1 selects the compact form. The replace handler substitutes U+FFFD for invalid
// UTF-8, where the library's default would throw during writing.
std::string Dump(const BehaviorJson& json, bool indented) {
    return json.dump(indented ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

BehaviorJson WriteBehaviorJson(const BehaviorObject* value) {
    if (value == nullptr) return nullptr;
    const BehaviorClassInfo& info = value->ClassInfo();
    // With a shared key the later field would overwrite the earlier one in the document, so the
    // class is refused instead of losing a value.
    if (!info.KeyConflict.empty()) throw DataError(info.KeyConflict);
    BehaviorJson out = BehaviorJson::object();
    if (!info.IsPlain()) out["$type"] = info.Name;
    for (const auto& field : info.Fields) out[field.Key] = field.Write(*value);
    return out;
}

namespace {

std::unique_ptr<BehaviorObject> ReadDocument(const BehaviorJson& document, const BehaviorDeclaredType& declared,
                                             const BehaviorTypeRegistry& registry) {
    Reader reader(registry);
    try {
        return ReadOne(document, declared, reader, "", Reader::Foreign::Fail);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(e.what());
    }
}

// Callers take an empty error for success, so an exception without text needs this fallback, or
// the failure would look like a read that found nothing.
void KeepError(const std::exception& e, std::string& error) {
    error = e.what();
    if (error.empty()) error = "behaviour JSON could not be read";
}

}  // namespace

std::unique_ptr<BehaviorObject> BehaviorJsonContract::DeserializeObject(std::string_view json, const BehaviorDeclaredType& declared,
                                                                        const BehaviorTypeRegistry& registry) {
    // Has to come before the parse, which rejects an empty text as malformed.
    if (IsBlank(json)) return nullptr;
    return ReadDocument(ParseLimited<BehaviorJson>(json), declared, registry);
}

std::unique_ptr<BehaviorObject> BehaviorJsonContract::TryDeserializeParsedObject(const BehaviorJson* json,
                                                                                 const BehaviorDeclaredType& declared,
                                                                                 const BehaviorTypeRegistry& registry,
                                                                                 std::string& error) noexcept {
    error.clear();
    if (json == nullptr) return nullptr;
    // Its text is not read again, so nothing refuses a document nested deeper than a text read
    // would take: the callers' documents are limited more tightly as they are parsed.
    try {
        return ReadDocument(*json, declared, registry);
    } catch (const std::exception& e) {
        KeepError(e, error);
    }
    return nullptr;
}

std::vector<std::unique_ptr<BehaviorObject>> BehaviorJsonContract::DeserializeObjectList(std::string_view json,
                                                                                         const BehaviorDeclaredType& declared,
                                                                                         const BehaviorTypeRegistry& registry) {
    Reader reader(registry);
    return ReadList(json, declared, reader);
}

std::unique_ptr<BehaviorObject> BehaviorJsonContract::TryDeserializeObject(std::string_view json, const BehaviorDeclaredType& declared,
                                                                           const BehaviorTypeRegistry& registry,
                                                                           std::string& error) noexcept {
    try {
        error.clear();
        return DeserializeObject(json, declared, registry);
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "behaviour JSON could not be read";
    }
    return nullptr;
}

std::vector<std::unique_ptr<BehaviorObject>> BehaviorJsonContract::TryDeserializeObjectList(std::string_view json,
                                                                                            const BehaviorDeclaredType& declared,
                                                                                            const BehaviorTypeRegistry& registry,
                                                                                            std::string& error,
                                                                                            int* warnings) noexcept {
    // Declared outside the try so that its warning count is still available after an exception.
    Reader reader(registry);
    std::vector<std::unique_ptr<BehaviorObject>> out;
    try {
        error.clear();
        out = ReadList(json, declared, reader);
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "behaviour JSON could not be read";
        out.clear();
    }
    // Added rather than assigned, so one counter can total several lists. Warnings written before
    // a failure are included.
    if (warnings != nullptr) *warnings += reader.Warnings();
    return out;
}

// Copies field by field through the descriptor without going through JSON. One field that cannot
// be copied discards the whole copy, so the caller does not receive a half-filled object.
std::unique_ptr<BehaviorObject> CloneBehaviorObject(const BehaviorObject& value) {
    const BehaviorClassInfo& info = value.ClassInfo();
    if (!info.KeyConflict.empty() || !info.Create) return nullptr;
    auto copy = info.Create();
    for (const auto& field : info.Fields) {
        if (!field.Copy || !field.Copy(*copy, value)) return nullptr;
    }
    return copy;
}

std::unique_ptr<BehaviorObject> BehaviorJsonContract::CloneObject(const BehaviorObject& value) { return CloneBehaviorObject(value); }

BehaviorJson BehaviorJsonContract::ToJson(const BehaviorObject* value) { return WriteBehaviorJson(value); }

std::string BehaviorJsonContract::Serialize(const BehaviorObject* value) { return Dump(WriteBehaviorJson(value), true); }

std::string BehaviorJsonContract::SerializeCompact(const BehaviorObject* value) { return Dump(WriteBehaviorJson(value), false); }

// A null pointer becomes a null element, which a list read skips: three entries with one null come
// back as two objects.
std::string BehaviorJsonContract::SerializeObjects(std::span<const BehaviorObject* const> values, bool indented) {
    BehaviorJson out = BehaviorJson::array();
    for (const auto* value : values) out.push_back(WriteBehaviorJson(value));
    return Dump(out, indented);
}

// Blank text is not valid JSON here, unlike in the reading functions, so two empty texts compare
// as false.
bool BehaviorJsonContract::JsonEquals(std::string_view a, std::string_view b) {
    try {
        // Unordered documents: members compare regardless of their order.
        return ParseLimited<nlohmann::json>(a) == ParseLimited<nlohmann::json>(b);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace cb::tables
