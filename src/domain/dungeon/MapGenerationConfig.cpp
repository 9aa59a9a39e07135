/*
 * Holds the map generation settings: built-in defaults, lookups by chapter, and a strict loader
 * that lays a JSON asset over the defaults. The loader maps each allowed member name to a function
 * that checks the value and writes it into one field of a fresh config. Failures gather in the
 * caller's error list, and a single one means no config is returned, so a partly read asset never
 * gets out. Members absent from the asset keep their defaults. The chapter lookups mostly share
 * one rule for chapters beyond their list.
 */
#include "domain/dungeon/MapGenerationConfig.h"

#include <cmath>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace cb::domain {
namespace {

// Picks the entry for a chapter, falling back to the first entry, not the last, when the chapter
// is negative or past the end. With three values, chapter 2 reads the third, while chapters 3 and
// -1 read the first. Only an empty list gives null, after logging an error, and callers must check
// for it. The pointer leads into the vector, so it lasts only as long as that vector stays
// unchanged.
template <typename T>
const T* PerChapter(const std::vector<T>& values, int32_t chapter, std::string_view name) {
    if (values.empty()) {
        cb::log::Error("[MapGenerationConfig] " + std::string(name) + " is empty.");
        return nullptr;
    }
    const bool inside = chapter >= 0 && static_cast<size_t>(chapter) < values.size();
    return &values[inside ? static_cast<size_t>(chapter) : 0];
}

using Json = nlohmann::json;

// Reads one asset member into its field, or records why it cannot.
class Reader {
public:
    // Keeps a reference to the caller's list, which must outlive the reader.
    explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

    void Fail(std::string_view key, std::string_view what) {
        errors_.push_back("[MapGenerationConfig] \"" + std::string(key) + "\": " + std::string(what));
    }
    // Compares the error count with the mark set by Begin, so messages already in the caller's
    // list do not count as failures of this load. With two old errors the mark is 2, and Failed
    // turns true at the third.
    bool Failed() const { return failed_ < errors_.size(); }
    void Begin() { failed_ = errors_.size(); }

    bool Int(const Json& v, std::string_view key, int32_t lo, int32_t hi, int32_t& out) {
        // A number written with a fraction, such as 3.0, is refused here too. Fail returns
        // nothing, so the comma expression supplies the false result.
        if (!v.is_number_integer()) return Fail(key, "must be an integer"), false;
        // Read as 64 bits so that the range check comes before narrowing: 4294967299 would
        // otherwise shrink to 3 and pass.
        const auto n = v.get<int64_t>();
        if (n < lo || n > hi) {
            return Fail(key, std::to_string(n) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi)), false;
        }
        out = static_cast<int32_t>(n);
        return true;
    }
    // Accepts whole numbers as well, so 1 is as good as 1.0. The range is checked on the double,
    // before rounding to float, and both ends are allowed.
    bool Float(const Json& v, std::string_view key, float lo, float hi, float& out) {
        if (!v.is_number()) return Fail(key, "must be a number"), false;
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) return Fail(key, "a number outside the allowed range"), false;
        out = static_cast<float>(d);
        return true;
    }
    bool Bool(const Json& v, std::string_view key, bool& out) {
        if (!v.is_boolean()) return Fail(key, "must be true or false"), false;
        out = v.get<bool>();
        return true;
    }
    bool Text(const Json& v, std::string_view key, std::string& out) {
        if (!v.is_string()) return Fail(key, "must be a text"), false;
        out = v.get<std::string>();
        return true;
    }
    bool Type(const Json& v, std::string_view key, MapRoomType& out) {
        if (!v.is_string()) return Fail(key, "must be a room type name"), false;
        // The name lookup yields an empty result for a text that matches no room type, and out is
        // then left as it was.
        const auto t = MapRoomTypeFromName(v.get<std::string>());
        if (!t) return Fail(key, "\"" + v.get<std::string>() + "\" is no room type"), false;
        out = *t;
        return true;
    }
    // Reads every element into a local vector and replaces out only when all of them pass, so a
    // failed list leaves the field untouched. It replaces rather than appends: an asset that gives
    // one entry drops all the default ones, and an empty list clears the field. Reading stops at
    // the first bad element, so a list reports at most one error.
    template <typename T, typename F>
    bool List(const Json& v, std::string_view key, std::vector<T>& out, F&& element) {
        if (!v.is_array()) return Fail(key, "must be a list"), false;
        std::vector<T> read;
        for (const Json& e : v) {
            T item{};
            if (!element(e, item)) return false;
            read.push_back(std::move(item));
        }
        out = std::move(read);
        return true;
    }
    // Checks all member names before reading any value, so a misspelt name is an error instead of
    // a silently kept default. The names passed in must match those that the read function looks
    // for; a member missing from the list is refused even if read handles it.
    template <typename F>
    bool Object(const Json& v, std::string_view key, std::initializer_list<std::string_view> members, F&& read) {
        if (!v.is_object()) return Fail(key, "must be an object"), false;
        for (const auto& [name, value] : v.items()) {
            bool known = false;
            for (const auto m : members) known = known || m == name;
            if (!known) return Fail(key, "unknown member \"" + name + "\""), false;
        }
        return read(v);
    }

private:
    std::vector<std::string>& errors_;
    size_t failed_ = 0;
};

// Row counts have no authoring range. Below 2 no path row reaches the boss (a map of unconnected
// rooms); the upper bound keeps a mistaken asset from asking for a grid of millions of cells.
constexpr int32_t kMaxRows = 100;

}  // namespace

// These tables apply until the asset replaces them, each as a whole. The order of the route
// templates matters to anything that refers to them by index, and each weight row holds five
// numbers, as many as there are templates. With these five rows, chapter 4 reads the last one and
// chapter 5 goes back to the first.
MapGenerationConfig::MapGenerationConfig()
    : typeRowRanges_{{MapRoomType::Monster, 0, 0}, {MapRoomType::Elite, 4, 2}, {MapRoomType::Rest, 2, 2},
                     {MapRoomType::Shop, 3, 2},    {MapRoomType::Mystery, 2, 1}, {MapRoomType::Treasure, 5, 3}},
      routeTemplates_{{"Elite Route", 10, {MapRoomType::Elite}, 1},
                      {"Shop Route", 5, {MapRoomType::Shop}, -1},
                      {"Rest Route", 5, {MapRoomType::Rest}, -1},
                      {"Risk", 15, {MapRoomType::Elite}, 2},
                      {"Normal", 1, {}, 0}},
      routeWeightsByChapter_{{{0.5f, 2.0f, 2.0f, 0.0f, 2.0f}},
                             {{1.0f, 1.5f, 1.5f, 0.5f, 1.5f}},
                             {{1.5f, 1.0f, 1.0f, 1.0f, 1.0f}},
                             {{2.0f, 1.0f, 1.0f, 1.5f, 0.5f}},
                             {{2.5f, 0.5f, 0.5f, 2.0f, 0.5f}}} {}

// Like the other number lookups below, gives zero when its list is empty, so a caller sees 0 both
// for a configured zero and for a missing list.
int32_t MapGenerationConfig::GetRowCount(int32_t chapter) const {
    const auto* v = PerChapter(rowCounts_, chapter, "RowCounts");
    return v ? *v : 0;
}
float MapGenerationConfig::GetEliteRatio(int32_t chapter) const {
    const auto* v = PerChapter(eliteRatios_, chapter, "EliteRatios");
    return v ? *v : 0.0f;
}
float MapGenerationConfig::GetRestRatio(int32_t chapter) const {
    const auto* v = PerChapter(restRatios_, chapter, "RestRatios");
    return v ? *v : 0.0f;
}
float MapGenerationConfig::GetShopRatio(int32_t chapter) const {
    const auto* v = PerChapter(shopRatios_, chapter, "ShopRatios");
    return v ? *v : 0.0f;
}
int32_t MapGenerationConfig::GetProtectedRowCount(int32_t chapter) const {
    const auto* v = PerChapter(protectedRowCounts_, chapter, "ProtectedRowCounts");
    return v ? *v : 0;
}
// Null when the table is empty. Otherwise the pointer refers to data inside this config and must
// not be kept after the config is changed or destroyed.
const std::vector<float>* MapGenerationConfig::GetRouteWeights(int32_t chapter) const {
    const auto* v = PerChapter(routeWeightsByChapter_, chapter, "RouteWeightsByChapter");
    return v ? &v->Weights : nullptr;
}
// Does not use the shared fallback: a chapter beyond the list takes the general Elite row range
// instead of the list's first entry, and nothing is logged. With the default ranges that gives row
// 4. If several ranges name Elite, the first wins; if none does, the result is 0.
int32_t MapGenerationConfig::GetEliteMinRow(int32_t chapter) const {
    if (chapter >= 0 && static_cast<size_t>(chapter) < eliteMinRowByChapter_.size()) {
        return eliteMinRowByChapter_[static_cast<size_t>(chapter)];
    }
    for (const auto& range : typeRowRanges_) {
        if (range.Type == MapRoomType::Elite) return range.MinRow;
    }
    return 0;
}
bool MapGenerationConfig::TryPickSeedPair(int32_t, int32_t& mapSeed, int32_t& encounterSeed) const {
    mapSeed = 0;
    encounterSeed = 0;
    return false;
}

// Appends messages to errors without clearing it, and adds none on success. Text that cannot be
// parsed or is not an object ends the load at once; after that, bad members are collected together
// so that one run reports them all.
std::optional<MapGenerationConfig> MapGenerationConfig::FromJson(std::string_view text, std::vector<std::string>& errors) {
    // The last argument turns parse exceptions off, so broken text comes back as a discarded value
    // that the next check catches.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back("[MapGenerationConfig] the asset is not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        errors.push_back("[MapGenerationConfig] the asset must be a JSON object");
        return std::nullopt;
    }
    // Starts from the defaults, and the functions below write straight into its fields. It must
    // stay in place until the member loop has finished, since they hold references to it.
    MapGenerationConfig c;
    Reader r(errors);
    r.Begin();
    // These helpers build one checking function per field. The limits are captured by value
    // because the helper's parameters are gone by the time the function runs, while the reader and
    // the field are captured by reference because they live for the whole load.
    auto intIn = [&](int32_t lo, int32_t hi, int32_t& f) {
        return [&r, lo, hi, &f](const Json& v, std::string_view k) { return r.Int(v, k, lo, hi, f); };
    };
    auto floatIn = [&](float lo, float hi, float& f) {
        return [&r, lo, hi, &f](const Json& v, std::string_view k) { return r.Float(v, k, lo, hi, f); };
    };
    auto boolean = [&](bool& f) { return [&r, &f](const Json& v, std::string_view k) { return r.Bool(v, k, f); }; };
    auto type = [&](MapRoomType& f) { return [&r, &f](const Json& v, std::string_view k) { return r.Type(v, k, f); }; };
    auto ints = [&](int32_t lo, int32_t hi, std::vector<int32_t>& f) {
        return [&r, lo, hi, &f](const Json& v, std::string_view k) {
            // The list's own key is passed on for each element, so an error names the member but
            // not the position in it.
            return r.List(v, k, f, [&](const Json& e, int32_t& out) { return r.Int(e, k, lo, hi, out); });
        };
    };
    auto floats = [&](float lo, float hi, std::vector<float>& f) {
        return [&r, lo, hi, &f](const Json& v, std::string_view k) {
            return r.List(v, k, f, [&](const Json& e, float& out) { return r.Float(e, k, lo, hi, out); });
        };
    };
    auto types = [&](std::vector<MapRoomType>& f) {
        return [&r, &f](const Json& v, std::string_view k) {
            return r.List(v, k, f, [&](const Json& e, MapRoomType& out) { return r.Type(e, k, out); });
        };
    };
    // As a range from -kAny to kAny this admits every 32-bit value except INT32_MIN.
    constexpr int32_t kAny = INT32_MAX;
    const std::map<std::string, std::function<bool(const Json&, std::string_view)>, std::less<>> fields{
        {"_gridWidth", intIn(3, 9, c.gridWidth_)},
        {"_rowCounts", ints(2, kMaxRows, c.rowCounts_)},
        {"_pathCount", intIn(2, 8, c.pathCount_)},
        {"_minDistinctStartPoints", intIn(1, 5, c.minDistinctStartPoints_)},
        {"_preventPathCrossing", boolean(c.preventPathCrossing_)},
        {"_eliteRatios", floats(0.0f, 1.0f, c.eliteRatios_)},
        {"_restRatios", floats(0.0f, 1.0f, c.restRatios_)},
        {"_shopRatios", floats(0.0f, 1.0f, c.shopRatios_)},
        {"_mysteryBasePerRoute", intIn(0, 5, c.mysteryBasePerRoute_)},
        {"_firstRowRoomType", type(c.firstRowRoomType_)},
        {"_lastRowRoomType", type(c.lastRowRoomType_)},
        {"_midAnchorRowOffset", intIn(3, 10, c.midAnchorRowOffset_)},
        {"_midAnchorMinRowCount", intIn(5, 15, c.midAnchorMinRowCount_)},
        {"_midAnchorFullRow", boolean(c.midAnchorFullRow_)},
        {"_midAnchorRoomType", type(c.midAnchorRoomType_)},
        {"_mysteryOddsMonster", floatIn(0.0f, 1.0f, c.mysteryOddsMonster_)},
        {"_mysteryOddsElite", floatIn(-1.0f, 1.0f, c.mysteryOddsElite_)},
        {"_mysteryOddsTreasure", floatIn(0.0f, 1.0f, c.mysteryOddsTreasure_)},
        {"_mysteryOddsShop", floatIn(0.0f, 1.0f, c.mysteryOddsShop_)},
        {"_enableFirstRunFtue", boolean(c.enableFirstRunFtue_)},
        {"_protectedRowCounts", ints(0, kMaxRows, c.protectedRowCounts_)},
        {"_eliteMinRowDistance", intIn(0, 5, c.eliteMinRowDistance_)},
        {"_eliteMinColDistance", intIn(0, 4, c.eliteMinColDistance_)},
        {"_shopMinRowDistance", intIn(0, 5, c.shopMinRowDistance_)},
        {"_shopMinColDistance", intIn(0, 4, c.shopMinColDistance_)},
        {"_restMinRowDistance", intIn(0, 5, c.restMinRowDistance_)},
        {"_restMinColDistance", intIn(0, 4, c.restMinColDistance_)},
        {"_monsterMaxSiblingRun", intIn(0, 5, c.monsterMaxSiblingRun_)},
        {"_monsterMaxPathRun", intIn(0, 5, c.monsterMaxPathRun_)},
        {"_monsterMaxColumnRun", intIn(0, 5, c.monsterMaxColumnRun_)},
        {"_mysteryMinRowDistance", intIn(0, 5, c.mysteryMinRowDistance_)},
        {"_monsterLimiterMaxReplacements", intIn(0, 10, c.monsterLimiterMaxReplacements_)},
        {"_mysteryMaxRun", intIn(0, 5, c.mysteryMaxRun_)},
        {"_checkParentChild", boolean(c.checkParentChild_)},
        {"_checkSibling", boolean(c.checkSibling_)},
        {"_checkZone", boolean(c.checkZone_)},
        {"_typeRowRanges",
         [&](const Json& v, std::string_view k) {
             // Each entry starts as a fresh MapTypeRowRange, so an omitted member takes that
             // struct's initial value, not the one in the default table for the same room type.
             return r.List(v, k, c.typeRowRanges_, [&](const Json& e, MapTypeRowRange& out) {
                 return r.Object(e, k, {"Type", "MinRow", "MaxRowFromBoss"}, [&](const Json& o) {
                     // The contains test must come first, since operator[] on a const Json
                     // requires the key to exist. The && chain stops at the first bad member.
                     return (!o.contains("Type") || r.Type(o["Type"], k, out.Type)) &&
                            (!o.contains("MinRow") || r.Int(o["MinRow"], k, 0, kMaxRows, out.MinRow)) &&
                            (!o.contains("MaxRowFromBoss") || r.Int(o["MaxRowFromBoss"], k, 0, kMaxRows, out.MaxRowFromBoss));
                 });
             });
         }},
        {"_eliteMinRowByChapter", ints(0, kMaxRows, c.eliteMinRowByChapter_)},
        {"_routeTemplates",
         [&](const Json& v, std::string_view k) {
             // Works like the row ranges, with a nested list for the preferred types. That inner
             // list is also reported under the outer key.
             return r.List(v, k, c.routeTemplates_, [&](const Json& e, RouteTemplate& out) {
                 return r.Object(e, k, {"Name", "Priority", "PreferredTypes", "MysteryBias"}, [&](const Json& o) {
                     return (!o.contains("Name") || r.Text(o["Name"], k, out.Name)) &&
                            (!o.contains("Priority") || r.Int(o["Priority"], k, -kAny, kAny, out.Priority)) &&
                            (!o.contains("PreferredTypes") ||
                             r.List(o["PreferredTypes"], k, out.PreferredTypes,
                                    [&](const Json& t, MapRoomType& tt) { return r.Type(t, k, tt); })) &&
                            (!o.contains("MysteryBias") || r.Int(o["MysteryBias"], k, -5, 5, out.MysteryBias));
                 });
             });
         }},
        {"_routeWeightsByChapter",
         [&](const Json& v, std::string_view k) {
             return r.List(v, k, c.routeWeightsByChapter_, [&](const Json& e, RouteWeightTable& out) {
                 return r.Object(e, k, {"Weights"}, [&](const Json& o) {
                     // Negative weights are accepted, down to minus one million. An entry without
                     // Weights is valid and keeps its initial list.
                     return !o.contains("Weights") ||
                            r.List(o["Weights"], k, out.Weights,
                                   [&](const Json& w, float& f) { return r.Float(w, k, -1e6f, 1e6f, f); });
                 });
             });
         }},
        {"_parentChildTypes", types(c.parentChildTypes_)},
        {"_siblingTypes", types(c.siblingTypes_)},
        {"_zoneTypes", types(c.zoneTypes_)},
    };
    for (const auto& [key, value] : doc.items()) {
        const auto it = fields.find(key);
        if (it == fields.end()) {
            r.Fail(key, "unknown member");
            continue;
        }
        // The returned flag can be ignored because every failure has already been recorded in
        // errors, where Failed finds it. Going on to the next member is what lets one load report
        // several mistakes.
        it->second(value, key);
    }
    // Some fields of c may already hold new values here, so on failure the whole config is
    // dropped.
    if (r.Failed()) return std::nullopt;
    return c;
}

}  // namespace cb::domain
