/*
 * Turns the language table's JSON into key and text rows per locale and copies a matching sheet
 * into a string table. PostprocessTable asks GetOrParse for the locale's texts; on a cache miss
 * that runs a LocaleSax over the stored JSON, which fills one SheetTexts per sheet. The JSON and
 * the cache are the state kept between calls, and SetSource replaces one and clears the other
 * together, so a reference returned by GetOrParse is valid only until the next SetSource.
 */
#include "text/language/SpecLocalizationTablePostprocessor.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/localization/StringTable.h"
#include "text/language/JsonText.h"

namespace cb::text {
namespace {

// Walks root object -> sheet arrays -> row objects, keeping "Key" and the locale's member of
// each row. Values nested deeper are skipped. A sheet is recorded only once its array closes.
class LocaleSax : public nlohmann::json_sax<nlohmann::json> {
public:
    LocaleSax(std::string_view locale, LocaleTexts& out) : locale_(locale), out_(out) {}

    std::string Error;

    bool null() override { return Scalar(std::nullopt); }
    bool boolean(bool v) override { return Scalar(std::string(v ? "True" : "False")); }
    bool number_integer(number_integer_t v) override { return Scalar(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(std::to_string(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Scalar(JsonText::FloatText(v)); }
    bool string(string_t& v) override { return Scalar(v); }
    bool binary(binary_t&) override { return Scalar(std::nullopt); }

    bool start_object(std::size_t) override {
        ++depth_;
        if (depth_ == 1) {
            sawRoot_ = true;
            return true;
        }
        // The depth alone is not enough: in {"a":{"b":{}}} the innermost object is also at depth 3
        // but belongs to no sheet array.
        if (depth_ == 3 && inSheet_) {
            inRow_ = true;
            rowKey_.reset();
            rowText_.reset();
        }
        return true;
    }
    bool end_object() override {
        if (depth_ == 3 && inRow_) {
            // Decided when the row closes because Key and the text may come in either order. A
            // null for either one leaves its optional empty, so the row is dropped and writes no
            // entry.
            if (rowKey_ && !rowKey_->empty() && rowText_) sheet_.Set(*rowKey_, *rowText_);
            inRow_ = false;
        }
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        if (depth_ == 1) {
            Error = "the root is not an object";
            return false;
        }
        if (depth_ == 2) {
            inSheet_ = true;
            sheet_ = SheetTexts();
        }
        return true;
    }
    bool end_array() override {
        if (depth_ == 2 && inSheet_) {
            // When a sheet name occurs twice, the later array replaces the earlier one as a whole;
            // their rows are not merged.
            out_[sheetName_] = std::move(sheet_);
            sheet_ = SheetTexts();
            inSheet_ = false;
        }
        --depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ == 1) sheetName_ = name;
        if (depth_ == 3) member_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        Error = ex.what();
        return false;
    }

private:
    bool Scalar(std::optional<std::string> value) {
        if (depth_ == 0) {
            Error = "the root is not an object";
            return false;
        }
        // A scalar inside an array or object nested in a row arrives at depth 4 or deeper, so it
        // cannot overwrite the row's key or text.
        if (depth_ == 3 && inRow_) {
            if (member_ == SpecLocalizationTablePostprocessor::KeyField) rowKey_ = std::move(value);
            else if (member_ == locale_) rowText_ = std::move(value);
        }
        return true;
    }

    // A view of the caller's string, which is enough because the handler lives only for one
    // sax_parse call in GetOrParse.
    std::string_view locale_;
    LocaleTexts& out_;
    int depth_ = 0;
    bool sawRoot_ = false;
    bool inSheet_ = false;
    bool inRow_ = false;
    std::string sheetName_;
    std::string member_;
    SheetTexts sheet_;
    std::optional<std::string> rowKey_;
    std::optional<std::string> rowText_;
};

}  // namespace

void SheetTexts::Set(std::string key, std::string text) {
    if (auto it = index_.find(key); it != index_.end()) {
        rows_[it->second].second = std::move(text);
        return;
    }
    // The size before the append is the new row's index, and key is copied here before the next
    // line moves it. A repeated key keeps its first position: setting a=1, b=2, a=3 leaves a=3,
    // b=2.
    index_.emplace(key, rows_.size());
    rows_.emplace_back(std::move(key), std::move(text));
}

const std::string* SheetTexts::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &rows_[it->second].second;
}

void SpecLocalizationTablePostprocessor::SetSource(std::string json) {
    json_ = std::move(json);
    cache_.clear();
}

const LocaleTexts& SpecLocalizationTablePostprocessor::GetOrParse(std::string_view localeCode) {
    if (auto it = cache_.find(localeCode); it != cache_.end()) return *it->second;
    auto parsed = std::make_unique<LocaleTexts>();
    if (json_) {
        LocaleSax sax(localeCode, *parsed);
        // The last two flags are strict, which makes text after the root value an error, and
        // ignore_comments, which lets the JSON contain comments.
        const bool ok = nlohmann::json::sax_parse(*json_, &sax, nlohmann::json::input_format_t::json, true, true);
        if (!ok || !sax.Error.empty()) {
            const std::string reason = sax.Error.empty() ? std::string("unexpected end of input") : sax.Error;
            log::Error("[SpecLocalizationTablePostprocessor] JSON 파싱 실패 (locale: " + std::string(localeCode) +
                       "): " + reason);
        }
    }
    // Cached even after a failure, so a broken source is not read again for this locale.
    auto& stored = *cache_.emplace(std::string(localeCode), std::move(parsed)).first->second;
    return stored;
}

void SpecLocalizationTablePostprocessor::PostprocessTable(platform::localization::StringTable& table) {
    if (!json_ || table.TableCollectionName().empty()) return;
    const LocaleTexts& texts = GetOrParse(table.LocaleCode());
    auto sheet = texts.find(table.TableCollectionName());
    if (sheet == texts.end()) return;
    for (const auto& [key, text] : sheet->second.Rows()) table.AddEntry(key, text);
}

}  // namespace cb::text
