#include "domain/dungeon/ProceduralMapSaveData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cb::domain {
namespace {

using SaveJson = nlohmann::ordered_json;

// The save text written straight into one string, exactly as the JSON library dumps the same
// values (compact, members in the order written, its own shortest number form, a float widened
// to double first as the library stores it), without building a document: a run writes a save
// at every map show. Plain printable ASCII text is copied as it is; any other text goes through
// the library's own escaping (which also refuses text that is not UTF-8, as before).
//
// The text is written into a buffer sized ahead and cut to length once at the end: every piece
// is one bounds check and one copy, not a string append per character.
class SaveText {
public:
    SaveText() { buffer_.resize(4096); }
    void Open(char bracket) {
        Comma();
        Put(bracket);
        first_ = true;
    }
    void Close(char bracket) {
        Put(bracket);
        first_ = false;
    }
    // A member name: always one of this file's plain ASCII literals, so written without the scan
    // for characters that need escaping.
    SaveText& Key(std::string_view name) {
        Comma();
        char* out = Room(name.size() + 3);
        *out++ = '"';
        std::memcpy(out, name.data(), name.size());
        out[name.size()] = '"';
        out[name.size() + 1] = ':';
        size_ += name.size() + 3;
        first_ = true;
        return *this;
    }
    void Null() {
        Comma();
        Put("null");
    }
    void Bool(bool value) {
        Comma();
        Put(value ? std::string_view("true") : std::string_view("false"));
    }
    void Int(int64_t value) {
        Comma();
        char* out = Room(24);
        size_ = static_cast<size_t>(std::to_chars(out, out + 24, value).ptr - buffer_.data());
    }
    void Float(float value) {
        Comma();
        const double widened = static_cast<double>(value);
        if (!std::isfinite(widened)) {
            Put("null");
            return;
        }
        char* out = Room(64);
        size_ = static_cast<size_t>(nlohmann::detail::to_chars(out, out + 64, widened) - buffer_.data());
    }
    void Text(std::string_view value) {
        Comma();
        if (IsPlain(value)) {
            char* out = Room(value.size() + 2);
            *out++ = '"';
            std::memcpy(out, value.data(), value.size());
            out[value.size()] = '"';
            size_ += value.size() + 2;
        } else {
            Put(SaveJson(std::string(value)).dump());
        }
    }
    template <typename T>
    void Ints(const std::vector<T>& values) {
        Open('[');
        for (const T value : values) Int(value);
        Close(']');
    }
    void Floats(const std::vector<float>& values) {
        Open('[');
        for (const float value : values) Float(value);
        Close(']');
    }
    void Texts(const std::vector<std::string>& values) {
        Open('[');
        for (const std::string& value : values) Text(value);
        Close(']');
    }
    void Odds(const MysteryOddsState& s) {
        Open('{');
        Key("_oddsMonster").Float(s.OddsMonster());
        Key("_oddsElite").Float(s.OddsElite());
        Key("_oddsTreasure").Float(s.OddsTreasure());
        Key("_oddsShop").Float(s.OddsShop());
        Close('}');
    }
    std::string Take() && {
        buffer_.resize(size_);
        return std::move(buffer_);
    }

private:
    // Printable ASCII other than the quote and the backslash: copied without escaping.
    static bool IsPlain(std::string_view value) {
        for (const char c : value)
            if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
        return true;
    }
    // Room for n more characters at the end of the text (written, then counted by the caller).
    char* Room(size_t n) {
        if (size_ + n > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, size_ + n));
        return buffer_.data() + size_;
    }
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }
    void Put(std::string_view piece) {
        std::memcpy(Room(piece.size()), piece.data(), piece.size());
        size_ += piece.size();
    }
    void Comma() {
        if (!first_) Put(',');
        first_ = false;
    }
    std::string buffer_;
    size_t size_ = 0;
    bool first_ = true;
};

// Reads members of a parsed record; the first mistake is kept and later reads do nothing.
class Reader {
public:
    explicit Reader(const SaveJson& object) : object_(object) {}
    const std::string& Error() const { return error_; }

    const SaveJson* Member(const char* name) {
        if (!error_.empty()) return nullptr;
        const SaveJson* value = Find(name);
        return value == nullptr || value->is_null() ? nullptr : value;
    }
    void Fail(const char* name, const char* what) {
        if (error_.empty()) error_ = std::string("\"") + name + "\" " + what;
    }
    static bool AsInt(const SaveJson& v, int64_t lo, int64_t hi, int64_t& out) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return false;
            out = static_cast<int64_t>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        out = v.get<int64_t>();
        return out >= lo && out <= hi;
    }
    void Int(const char* name, int32_t& field) {
        if (const SaveJson* v = Member(name)) {
            int64_t n = 0;
            if (!AsInt(*v, INT32_MIN, INT32_MAX, n)) return Fail(name, "is not a 32-bit integer");
            field = static_cast<int32_t>(n);
        }
    }
    void Count(const char* name, std::optional<int32_t>& field) {
        if (const SaveJson* v = Member(name)) {
            int64_t n = 0;
            if (!AsInt(*v, 0, INT32_MAX, n)) return Fail(name, "is not a count of 0 or more");
            field = static_cast<int32_t>(n);
        }
    }
    static bool AsFloat(const SaveJson& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(d);
        return true;
    }
    void Float(const char* name, float& field) {
        if (const SaveJson* v = Member(name)) {
            if (!AsFloat(*v, field)) Fail(name, "is not a number");
        }
    }
    void Float(const char* name, std::optional<float>& field) {
        float value = 0.0f;
        if (const SaveJson* v = Member(name)) {
            if (!AsFloat(*v, value)) return Fail(name, "is not a number");
            field = value;
        }
    }
    void Bool(const char* name, bool& field) {
        if (const SaveJson* v = Member(name)) {
            if (!v->is_boolean()) return Fail(name, "is not true or false");
            field = v->get<bool>();
        }
    }
    void Text(const char* name, std::optional<std::string>& field) {
        if (const SaveJson* v = Member(name)) {
            if (!v->is_string()) return Fail(name, "is not a text");
            field = v->get<std::string>();
        }
    }
    template <typename T, typename F>
    bool List(const char* name, std::vector<T>& field, F&& element) {
        const SaveJson* v = Member(name);
        if (v == nullptr) return false;
        if (!v->is_array()) {
            Fail(name, "is not a list");
            return false;
        }
        std::vector<T> read;
        read.reserve(v->size());
        for (const SaveJson& e : *v) {
            T item{};
            if (!element(e, item)) {
                Fail(name, "holds an element of the wrong type");
                return false;
            }
            read.push_back(std::move(item));
        }
        field = std::move(read);
        return true;
    }
    void Ints(const char* name, std::vector<int32_t>& field) {
        List(name, field, [](const SaveJson& e, int32_t& out) {
            int64_t n = 0;
            if (!AsInt(e, INT32_MIN, INT32_MAX, n)) return false;
            out = static_cast<int32_t>(n);
            return true;
        });
    }
    void Longs(const char* name, std::vector<int64_t>& field) {
        List(name, field, [](const SaveJson& e, int64_t& out) { return AsInt(e, INT64_MIN, INT64_MAX, out); });
    }
    void Floats(const char* name, std::vector<float>& field) {
        List(name, field, [](const SaveJson& e, float& out) { return AsFloat(e, out); });
    }
    void Texts(const char* name, std::vector<std::string>& field) {
        List(name, field, [](const SaveJson& e, std::string& out) {
            if (!e.is_string()) return false;
            out = e.get<std::string>();
            return true;
        });
    }
    void Odds(const char* name, std::optional<MysteryOddsState>& field) {
        const SaveJson* v = Member(name);
        if (v == nullptr) return;
        if (!v->is_object()) return Fail(name, "is not an object");
        MysteryOddsState s;
        float f = 0.0f;
        struct Slot {
            const char* Key;
            void (MysteryOddsState::*Set)(float);
        } slots[] = {{"_oddsMonster", &MysteryOddsState::SetOddsMonster},
                     {"_oddsElite", &MysteryOddsState::SetOddsElite},
                     {"_oddsTreasure", &MysteryOddsState::SetOddsTreasure},
                     {"_oddsShop", &MysteryOddsState::SetOddsShop}};
        for (const Slot& slot : slots) {
            const auto it = v->find(slot.Key);
            if (it == v->end() || it->is_null()) continue;
            if (!AsFloat(*it, f)) return Fail(name, "holds odds that are not numbers");
            (s.*slot.Set)(f);
        }
        field = s;
    }

private:
    // A record's members are read in the order they are written, so the one after the last found
    // is looked at first; anything else (an older or hand-made text) is searched for. A parsed
    // object holds each name once, so both ways find the same member.
    const SaveJson* Find(const char* name) {
        // The object is a list of name and value pairs (its own [] looks a name up).
        const SaveJson::object_t& members = object_.get_ref<const SaveJson::object_t&>();
        const auto first = members.begin();
        if (next_ < members.size() && first[static_cast<std::ptrdiff_t>(next_)].first == name)
            return &first[static_cast<std::ptrdiff_t>(next_++)].second;
        for (auto it = first; it != members.end(); ++it) {
            if (it->first != name) continue;
            next_ = static_cast<size_t>(it - first) + 1;
            return &it->second;
        }
        return nullptr;
    }

    const SaveJson& object_;
    size_t next_ = 0;
    std::string error_;
};

}  // namespace

ProceduralMapSaveData ProceduralMapSaveData::Capture(const DungeonMap* map, int32_t currentNodeId,
                                                     const std::vector<int32_t>& visited, int32_t chapterIndex,
                                                     const cb::domain::MysteryOddsState* odds,
                                                     const std::vector<std::string>& visitedEvents,
                                                     const std::vector<std::pair<int32_t, std::string>>& pins,
                                                     const std::vector<std::string>& followUps,
                                                     const std::vector<std::string>& enterOnce,
                                                     const std::optional<std::string>& lastMysteryCode) {
    ProceduralMapSaveData r;
    r.ChapterIndex = chapterIndex;
    r.MapSeed = map != nullptr ? map->MapSeed() : 0;
    r.EncounterSeed = map != nullptr ? map->EncounterSeed() : 0;
    r.GeneratorVersion = map != nullptr ? map->GeneratorVersion() : 0;
    r.CurrentNodeId = currentNodeId;
    r.MysteryOddsState = odds != nullptr ? odds->Clone() : cb::domain::MysteryOddsState{};
    r.VisitedNodeIds = visited;
    r.VisitedEventIds = visitedEvents;
    for (const auto& [id, code] : pins) {
        r.PinnedMysteryNodeIds.push_back(id);
        r.PinnedMysteryCodeNames.push_back(code);
    }
    r.PendingFollowUps = followUps;
    r.CreatedEnterOnceCodes = enterOnce;
    r.LastMysteryCode = lastMysteryCode;
    return r;
}

std::vector<std::pair<int32_t, std::string>> ProceduralMapSaveData::BuildPinnedMysteryDict() const {
    std::vector<std::pair<int32_t, std::string>> pins;
    const size_t n = std::min(PinnedMysteryNodeIds.size(), PinnedMysteryCodeNames.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = PinnedMysteryNodeIds[i];
        auto it = std::find_if(pins.begin(), pins.end(), [&](const auto& p) { return p.first == id; });
        if (it != pins.end()) {
            it->second = PinnedMysteryCodeNames[i];
        } else {
            pins.emplace_back(id, PinnedMysteryCodeNames[i]);
        }
    }
    return pins;
}

void ProceduralMapSaveData::ApplyVisitedFlags(DungeonMap* map) const {
    if (map == nullptr) return;
    for (const int32_t id : VisitedNodeIds) {
        if (MapNode* n = map->GetNode(id)) n->SetVisited(true);
    }
}

std::optional<std::array<int64_t, 8>> ProceduralMapSaveData::StreamPositionArray() const {
    if (StreamPositions.size() != 8) return std::nullopt;
    std::array<int64_t, 8> out{};
    std::copy(StreamPositions.begin(), StreamPositions.end(), out.begin());
    return out;
}

std::string ProceduralMapSaveData::ToJson() const {
    SaveText j;
    j.Open('{');
    j.Key("ChapterIndex").Int(ChapterIndex);
    j.Key("MapSeed").Int(MapSeed);
    j.Key("EncounterSeed").Int(EncounterSeed);
    j.Key("CurrentNodeId").Int(CurrentNodeId);
    j.Key("VisitedNodeIds").Ints(VisitedNodeIds);
    j.Key("MysteryOddsState").Odds(MysteryOddsState);
    j.Key("VisitedEventIds").Texts(VisitedEventIds);
    j.Key("CreatedEnterOnceCodes").Texts(CreatedEnterOnceCodes);
    j.Key("LastMysteryCode");
    if (LastMysteryCode) j.Text(*LastMysteryCode);
    else j.Null();
    j.Key("PinnedMysteryNodeIds").Ints(PinnedMysteryNodeIds);
    j.Key("PinnedMysteryCodeNames").Texts(PinnedMysteryCodeNames);
    j.Key("PendingFollowUps").Texts(PendingFollowUps);
    j.Key("GeneratorVersion").Int(GeneratorVersion);
    j.Key("FirstCampaign").Bool(FirstCampaign);
    j.Key("PreRollOddsState");
    if (PreRollOddsState) j.Odds(*PreRollOddsState);
    else j.Null();
    j.Key("StreamPositions").Ints(StreamPositions);
    j.Key("PlayerHp").Float(PlayerHp);
    j.Key("RelicStatBonusCodes").Texts(RelicStatBonusCodes);
    j.Key("RelicStatBonusValues").Floats(RelicStatBonusValues);
    j.Key("RelicStatBonusKeys").Texts(RelicStatBonusKeys);
    j.Key("StatDefaultCodes").Texts(StatDefaultCodes);
    j.Key("StatDefaultValues").Floats(StatDefaultValues);
    j.Key("PlayerMaxHpDelta").Int(PlayerMaxHpDelta);
    j.Key("HpBarReferenceMax").Float(HpBarReferenceMax);
    j.Key("StartingMana");
    if (StartingMana) j.Int(*StartingMana);
    else j.Null();
    j.Key("ReviveUsed").Bool(ReviveUsed);
    j.Key("DeadBuddyCodes").Texts(DeadBuddyCodes);
    j.Key("BuddyAcquiredBuddyCodes").Texts(BuddyAcquiredBuddyCodes);
    j.Key("BuddyAcquiredCardCodes").Texts(BuddyAcquiredCardCodes);
    j.Key("BuddyHpCodes");
    if (BuddyHpCodes) j.Texts(*BuddyHpCodes);
    else j.Null();
    j.Key("BuddyHpValues");
    if (BuddyHpValues) j.Floats(*BuddyHpValues);
    else j.Null();
    j.Key("CardCodeNames").Texts(CardCodeNames);
    j.Key("CardStates").Open('[');
    for (const CardSaveState& c : CardStates) {
        j.Open('{');
        j.Key("Code").Text(c.Code);
        j.Key("Enhance").Int(c.Enhance);
        j.Key("Discount").Int(c.Discount);
        j.Key("AddedKeywordsJson");
        if (c.AddedKeywordsJson) j.Text(*c.AddedKeywordsJson);
        else j.Null();
        j.Key("RemovedKeywordTypes").Texts(c.RemovedKeywordTypes);
        j.Key("EnhanceGrantKeys").Texts(c.EnhanceGrantKeys);
        j.Key("EnhanceGrantLevels").Ints(c.EnhanceGrantLevels);
        j.Close('}');
    }
    j.Close(']');
    j.Key("RelicCodeNames").Texts(RelicCodeNames);
    j.Key("CardSurchargeRelicIndices").Ints(CardSurchargeRelicIndices);
    j.Key("CardSurchargeBehaviorIndices").Ints(CardSurchargeBehaviorIndices);
    j.Key("CardSurchargeCardIndices").Ints(CardSurchargeCardIndices);
    j.Key("HandsRaiseRelicIndices").Ints(HandsRaiseRelicIndices);
    j.Key("HandsRaiseBehaviorIndices").Ints(HandsRaiseBehaviorIndices);
    j.Key("HandsRaiseAmounts").Ints(HandsRaiseAmounts);
    j.Key("PlayerHealAmplifier");
    if (PlayerHealAmplifier) j.Float(*PlayerHealAmplifier);
    else j.Null();
    j.Key("PlayerIncreasedShieldGain");
    if (PlayerIncreasedShieldGain) j.Float(*PlayerIncreasedShieldGain);
    else j.Null();
    j.Key("AmplifyRaiseRelicIndices").Ints(AmplifyRaiseRelicIndices);
    j.Key("AmplifyRaiseBehaviorIndices").Ints(AmplifyRaiseBehaviorIndices);
    j.Key("AmplifyRaiseAmounts").Floats(AmplifyRaiseAmounts);
    j.Key("Gold").Int(Gold);
    j.Key("OutgameGainedCodes").Texts(OutgameGainedCodes);
    j.Key("OutgameGainedValues").Ints(OutgameGainedValues);
    j.Close('}');
    return std::move(j).Take();
}

bool ProceduralMapSaveData::TryParse(std::string_view text, ProceduralMapSaveData& record, std::string& error) {
    const SaveJson doc = SaveJson::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "the save is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the save is not a JSON object";
        return false;
    }
    ProceduralMapSaveData r;
    Reader in(doc);
    in.Int("ChapterIndex", r.ChapterIndex);
    in.Int("MapSeed", r.MapSeed);
    in.Int("EncounterSeed", r.EncounterSeed);
    in.Int("CurrentNodeId", r.CurrentNodeId);
    in.Ints("VisitedNodeIds", r.VisitedNodeIds);
    std::optional<cb::domain::MysteryOddsState> odds;
    in.Odds("MysteryOddsState", odds);
    if (odds) r.MysteryOddsState = *odds;
    in.Texts("VisitedEventIds", r.VisitedEventIds);
    in.Texts("CreatedEnterOnceCodes", r.CreatedEnterOnceCodes);
    in.Text("LastMysteryCode", r.LastMysteryCode);
    in.Ints("PinnedMysteryNodeIds", r.PinnedMysteryNodeIds);
    in.Texts("PinnedMysteryCodeNames", r.PinnedMysteryCodeNames);
    in.Texts("PendingFollowUps", r.PendingFollowUps);
    in.Int("GeneratorVersion", r.GeneratorVersion);
    in.Bool("FirstCampaign", r.FirstCampaign);
    in.Odds("PreRollOddsState", r.PreRollOddsState);
    in.Longs("StreamPositions", r.StreamPositions);
    in.Float("PlayerHp", r.PlayerHp);
    in.Texts("RelicStatBonusCodes", r.RelicStatBonusCodes);
    in.Floats("RelicStatBonusValues", r.RelicStatBonusValues);
    in.Texts("RelicStatBonusKeys", r.RelicStatBonusKeys);
    in.Texts("StatDefaultCodes", r.StatDefaultCodes);
    in.Floats("StatDefaultValues", r.StatDefaultValues);
    in.Int("PlayerMaxHpDelta", r.PlayerMaxHpDelta);
    in.Float("HpBarReferenceMax", r.HpBarReferenceMax);
    in.Count("StartingMana", r.StartingMana);
    in.Bool("ReviveUsed", r.ReviveUsed);
    in.Texts("DeadBuddyCodes", r.DeadBuddyCodes);
    in.Texts("BuddyAcquiredBuddyCodes", r.BuddyAcquiredBuddyCodes);
    in.Texts("BuddyAcquiredCardCodes", r.BuddyAcquiredCardCodes);
    std::vector<std::string> hpCodes;
    if (in.List("BuddyHpCodes", hpCodes, [](const SaveJson& e, std::string& out) {
            if (!e.is_string()) return false;
            out = e.get<std::string>();
            return true;
        })) {
        r.BuddyHpCodes = std::move(hpCodes);
    }
    std::vector<float> hpValues;
    if (in.List("BuddyHpValues", hpValues, [](const SaveJson& e, float& out) { return Reader::AsFloat(e, out); })) {
        r.BuddyHpValues = std::move(hpValues);
    }
    in.Texts("CardCodeNames", r.CardCodeNames);
    in.List("CardStates", r.CardStates, [](const SaveJson& e, CardSaveState& out) {
        if (!e.is_object()) return false;
        Reader card(e);
        std::optional<std::string> code;
        card.Text("Code", code);
        out.Code = code.value_or("");
        card.Int("Enhance", out.Enhance);
        card.Int("Discount", out.Discount);
        card.Text("AddedKeywordsJson", out.AddedKeywordsJson);
        card.Texts("RemovedKeywordTypes", out.RemovedKeywordTypes);
        card.Texts("EnhanceGrantKeys", out.EnhanceGrantKeys);
        card.Ints("EnhanceGrantLevels", out.EnhanceGrantLevels);
        return card.Error().empty();
    });
    in.Texts("RelicCodeNames", r.RelicCodeNames);
    in.Ints("CardSurchargeRelicIndices", r.CardSurchargeRelicIndices);
    in.Ints("CardSurchargeBehaviorIndices", r.CardSurchargeBehaviorIndices);
    in.Ints("CardSurchargeCardIndices", r.CardSurchargeCardIndices);
    in.Ints("HandsRaiseRelicIndices", r.HandsRaiseRelicIndices);
    in.Ints("HandsRaiseBehaviorIndices", r.HandsRaiseBehaviorIndices);
    in.Ints("HandsRaiseAmounts", r.HandsRaiseAmounts);
    in.Float("PlayerHealAmplifier", r.PlayerHealAmplifier);
    in.Float("PlayerIncreasedShieldGain", r.PlayerIncreasedShieldGain);
    in.Ints("AmplifyRaiseRelicIndices", r.AmplifyRaiseRelicIndices);
    in.Ints("AmplifyRaiseBehaviorIndices", r.AmplifyRaiseBehaviorIndices);
    in.Floats("AmplifyRaiseAmounts", r.AmplifyRaiseAmounts);
    in.Int("Gold", r.Gold);
    in.Texts("OutgameGainedCodes", r.OutgameGainedCodes);
    in.Ints("OutgameGainedValues", r.OutgameGainedValues);
    if (!in.Error().empty()) {
        error = "the save's member " + in.Error();
        return false;
    }
    record = std::move(r);
    return true;
}

}  // namespace cb::domain
