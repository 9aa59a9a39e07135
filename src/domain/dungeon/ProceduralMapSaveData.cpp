#include "domain/dungeon/ProceduralMapSaveData.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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
// Printable ASCII other than the quote and the backslash: the characters a text of the save is
// written with, and read back, without escaping.
constexpr auto kPlainChars = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c <= 0x7e; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();
bool IsPlainChar(char c) { return kPlainChars[static_cast<unsigned char>(c)]; }

// Whether any of the eight bytes of w is not a plain character, eight at a time: a byte with
// its high bit set, one below a space, the delete character, the quote or the backslash. Each
// test is exact (the borrow of a byte below the limit, or a zero byte of w xor-ed with one
// character), so the answer is the one the table gives byte by byte.
[[gnu::always_inline]] inline bool HasUnplainByte(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    const auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const uint64_t below = (w - kOnes * 0x20u) & ~w & kHighs;
    return ((w & kHighs) | below | hasZero(w ^ (kOnes * 0x7Fu)) | hasZero(w ^ (kOnes * 0x22u)) |
            hasZero(w ^ (kOnes * 0x5Cu))) != 0;
}

// The library's shortest digits of the last non-whole values written on this thread, by their
// bits: a run writes the same odds and amplifier fractions save after save, and the digits
// search is most of a save's number writing. A pure function's answers kept, so a text does not
// depend on which values were written before it.
struct ShortestDigits {
    static constexpr size_t kSlots = 8;
    static constexpr size_t kLongest = 32;  // the library's longest double is 24 characters
    std::array<uint64_t, kSlots> bits{};
    std::array<std::array<char, kLongest>, kSlots> text{};
    std::array<uint8_t, kSlots> size{};  // 0: a slot not used yet
    size_t next = 0;
};

// Writes the library's shortest form of value at out (room for 64 characters) and returns the
// end. Out of line: the whole values most saved numbers are take no frame for it.
[[gnu::noinline]] char* WriteShortest(char* out, double value) {
    thread_local ShortestDigits kept;
    const auto bits = std::bit_cast<uint64_t>(value);
    for (size_t i = 0; i < ShortestDigits::kSlots; ++i) {
        if (kept.size[i] != 0 && kept.bits[i] == bits) {
            std::memcpy(out, kept.text[i].data(), kept.size[i]);
            return out + kept.size[i];
        }
    }
    char* const end = nlohmann::detail::to_chars(out, out + 64, value);
    const auto n = static_cast<size_t>(end - out);
    if (n > 0 && n <= ShortestDigits::kLongest) {
        const size_t slot = kept.next;
        kept.next = (slot + 1) % ShortestDigits::kSlots;
        kept.bits[slot] = bits;
        std::memcpy(kept.text[slot].data(), out, n);
        kept.size[slot] = static_cast<uint8_t>(n);
    }
    return end;
}

class SaveText {
public:
    // The first buffer's fill is made in place (a fixed-size store), not through the string's
    // general resize: it is done at every save.
    [[gnu::flatten]] SaveText() { buffer_.resize(kFirstBuffer); }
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
    // for characters that need escaping; its length is known here, so the copy is a few moves.
    template <size_t N>
    SaveText& Key(const char (&name)[N]) {
        constexpr size_t n = N - 1;
        char* const start = Room(n + 4);
        char* out = start;
        if (!first_) *out++ = ',';
        *out++ = '"';
        std::memcpy(out, name, n);
        out += n;
        *out++ = '"';
        *out++ = ':';
        size_ += static_cast<size_t>(out - start);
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
        // Most saved values are whole (HP, stat bases, amounts): the library writes a whole value
        // below 10^15 as its digits and ".0" (a zero keeps its sign), written here without the
        // shortest-digits search.
        const auto whole = std::fabs(widened) < 1e15 ? static_cast<int64_t>(widened) : 0;
        if (static_cast<double>(whole) == widened) {
            if (whole == 0 && std::signbit(widened)) *out++ = '-';
            out = std::to_chars(out, out + 24, whole).ptr;
            *out++ = '.';
            *out++ = '0';
            size_ = static_cast<size_t>(out - buffer_.data());
            return;
        }
        size_ = static_cast<size_t>(WriteShortest(out, widened) - buffer_.data());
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
            PutEscaped(value);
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
    // A text of plain characters only: copied without escaping.
    // Eight bytes at a time; the last word overlaps the one before it, and a text shorter than a
    // word is read as pieces that overlap, the rest of the word filled with a plain character
    // (a byte read twice is tested twice, which changes nothing).
    static bool IsPlain(std::string_view value) {
        const char* const at = value.data();
        const size_t n = value.size();
        if (n >= 8) {
            for (size_t i = 0; i + 8 <= n; i += 8)
                if (HasUnplainByte(Load<uint64_t>(at + i))) return false;
            return n % 8 == 0 || !HasUnplainByte(Load<uint64_t>(at + n - 8));
        }
        if (n >= 4) return !HasUnplainByte(Load<uint32_t>(at) | uint64_t{Load<uint32_t>(at + n - 4)} << 32);
        if (n == 0) return true;
        const auto byte = [at](size_t i) { return uint64_t{static_cast<unsigned char>(at[i])}; };
        constexpr uint64_t kPlainFill = 0x6161616161000000u;  // 'a' past the three bytes read
        return !HasUnplainByte(kPlainFill | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
    template <typename Word>
    static Word Load(const char* at) {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // A text with characters to escape, through the library (rare in a save: out of line).
    [[gnu::noinline]] void PutEscaped(std::string_view value) { Put(SaveJson(std::string(value)).dump()); }
    // Room for n more characters at the end of the text (written, then counted by the caller).
    // The check is inline at every piece written; the growth, which a save rarely needs past the
    // first buffer, is out of line.
    char* Room(size_t n) {
        if (size_ + n > buffer_.size()) [[unlikely]]
            Grow(n);
        return buffer_.data() + size_;
    }
    [[gnu::noinline]] void Grow(size_t n) { buffer_.resize(std::max(buffer_.size() * 2, size_ + n)); }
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
    static constexpr size_t kFirstBuffer = 4096;
    std::string buffer_;
    size_t size_ = 0;
    bool first_ = true;
};

// A parsed save text without the JSON library's document: the texts a run writes (plain ASCII
// names and texts without escapes, numbers that fit their kind, shallow nesting) are read in one
// pass into values that look into the text. Anything else (an escape, other text, a number out
// of range, any mistake) is not read here: the caller reads it through the library, so every
// refusal and every value of an unusual text stays the library's own.
class FastValue;
struct FastMember;

// Where one parse keeps its values: every list's elements side by side in one block and every
// object's members in another, so a parse makes a few growing blocks rather than one allocation
// per list and object. The stacks hold the lists and objects still being read (their own
// elements are only placed in the block once they are complete, after the nested ones).
struct FastDocument {
    std::vector<FastValue> values;
    std::vector<FastMember> members;
    std::vector<FastValue> valueStack;
    std::vector<FastMember> memberStack;
};

// A parsed save text without the JSON library's document: the texts a run writes (plain ASCII
// names and texts without escapes, numbers that fit their kind, shallow nesting) are read in one
// pass into values that look into the text. Anything else (an escape, other text, a number out
// of range, any mistake) is not read here: the caller reads it through the library, so every
// refusal and every value of an unusual text stays the library's own.
class FastValue {
public:
    enum class Kind : uint8_t { Null, Bool, Unsigned, Integer, Float, String, Array, Object };

    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Bool; }
    bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
    bool is_number_integer() const { return kind_ == Kind::Unsigned || kind_ == Kind::Integer; }
    bool is_number() const { return is_number_integer() || kind_ == Kind::Float; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }
    // A list's elements (none for any other kind); valid while the document lives.
    size_t size() const { return kind_ == Kind::Array ? count_ : 0; }
    const FastValue* begin() const { return kind_ == Kind::Array ? doc_->values.data() + first_ : nullptr; }
    const FastValue* end() const { return begin() + size(); }
    // An object's members in their order (none for any other kind).
    std::span<const FastMember> Members() const;

    // The library's conversions, for the kinds a save holds.
    template <typename T>
    T get() const {
        if constexpr (std::is_same_v<T, bool>) {
            return boolean_;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return std::string(text_);
        } else if constexpr (std::is_same_v<T, uint64_t>) {
            return kind_ == Kind::Unsigned ? unsigned_ : static_cast<uint64_t>(integer_);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return kind_ == Kind::Unsigned ? static_cast<int64_t>(unsigned_) : integer_;
        } else {
            static_assert(std::is_same_v<T, double>);
            if (kind_ == Kind::Unsigned) return static_cast<double>(unsigned_);
            if (kind_ == Kind::Integer) return static_cast<double>(integer_);
            return float_;
        }
    }

    // Reads the whole text as one value, its lists and objects kept in the document; false when
    // the text is one this reader leaves to the library.
    static bool Parse(std::string_view text, FastDocument& doc, FastValue& out);

private:
    static constexpr int kMaxDepth = 8;

    static void SkipSpace(const char*& at, const char* end) {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
    }
    // A text of printable ASCII other than the backslash, up to its closing quote.
    static bool ReadText(const char*& at, const char* end, std::string_view& out) {
        const char* const start = ++at;
        while (at != end && IsPlainChar(*at)) ++at;
        // Only the closing quote ends it here: a control character, other text or an escape
        // leaves the text to the library.
        if (at == end || *at != '"') return false;
        out = std::string_view(start, static_cast<size_t>(at - start));
        ++at;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static void SkipDigits(const char*& at, const char* end) {
        while (at != end && IsDigit(*at)) ++at;
    }
    // A number of the grammar below whose digits, read as one integer, stay under 2^53 and whose
    // power of ten is at most 22 either way: both are exact doubles, so one multiplication or
    // division, rounded once, gives the double nearest the text, as from_chars does (the floats a
    // run saves are short decimals). False for any other number, left to from_chars.
    static bool ReadShortFloat(const char* at, const char* end, double& out) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr uint64_t kExact = uint64_t{1} << 53;
        const bool negative = *at == '-';
        if (negative) ++at;
        uint64_t digits = 0;
        int power = 0;
        int count = 0;
        for (; at != end && IsDigit(*at); ++at, ++count) digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        if (at != end && *at == '.') {
            for (++at; at != end && IsDigit(*at); ++at, ++count, --power)
                digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        }
        // Nineteen digits cannot wrap the integer; more are left to from_chars.
        if (count > 19 || digits > kExact) return false;
        if (at != end) {
            ++at;  // 'e' or 'E'
            const bool down = *at == '-';
            if (*at == '+' || *at == '-') ++at;
            int exponent = 0;
            for (; at != end; ++at) {
                exponent = exponent * 10 + (*at - '0');
                if (exponent > 99) return false;
            }
            power += down ? -exponent : exponent;
        }
        if (power < -22 || power > 22) return false;
        const double value = static_cast<double>(digits);
        out = power < 0 ? value / kPowers[-power] : value * kPowers[power];
        if (negative) out = -out;
        return true;
    }
    // The JSON number grammar; an integer takes the library's kinds (unsigned unless negative).
    bool ReadNumber(const char*& at, const char* end) {
        const char* const start = at;
        if (at != end && *at == '-') ++at;
        if (at == end || !IsDigit(*at)) return false;
        if (*at == '0') ++at;
        else SkipDigits(at, end);
        bool integral = true;
        if (at != end && *at == '.') {
            integral = false;
            ++at;
            if (at == end || !IsDigit(*at)) return false;
            SkipDigits(at, end);
        }
        if (at != end && (*at == 'e' || *at == 'E')) {
            integral = false;
            ++at;
            if (at != end && (*at == '+' || *at == '-')) ++at;
            if (at == end || !IsDigit(*at)) return false;
            SkipDigits(at, end);
        }
        std::from_chars_result read{};
        if (!integral) {
            kind_ = Kind::Float;
            if (ReadShortFloat(start, at, float_)) return true;
            read = std::from_chars(start, at, float_);
            return read.ec == std::errc() && read.ptr == at && std::isfinite(float_);
        }
        if (*start == '-') {
            kind_ = Kind::Integer;
            read = std::from_chars(start, at, integer_);
        } else {
            kind_ = Kind::Unsigned;
            read = std::from_chars(start, at, unsigned_);
        }
        return read.ec == std::errc() && read.ptr == at;
    }
    static bool ReadWord(const char*& at, const char* end, std::string_view word) {
        if (static_cast<size_t>(end - at) < word.size() || std::memcmp(at, word.data(), word.size()) != 0) return false;
        at += word.size();
        return true;
    }
    // After a list's element or an object's member: true at the closing bracket, false (and
    // `bad`) on anything but a comma.
    static bool AtClose(const char*& at, const char* end, char bracket, bool& bad) {
        SkipSpace(at, end);
        if (at == end) return bad = true;
        if (*at == bracket) {
            ++at;
            return true;
        }
        if (*at != ',') return bad = true;
        ++at;
        return false;
    }
    // Steps into a list or object at its bracket; true when it closes at once, past the close.
    bool Open(const char*& at, const char* end, Kind kind, char bracket) {
        kind_ = kind;
        ++at;
        SkipSpace(at, end);
        if (at == end || *at != bracket) return false;
        ++at;
        return true;
    }
    // Moves the stack's entries from `mark` on (one complete list or object) to the end of the
    // block, where this value finds them.
    template <typename T>
    void Place(FastDocument& doc, std::vector<T>& block, std::vector<T>& stack, size_t mark) {
        doc_ = &doc;
        first_ = static_cast<uint32_t>(block.size());
        count_ = static_cast<uint32_t>(stack.size() - mark);
        block.insert(block.end(), stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
        stack.resize(mark);
    }
    // A mark of 0..255 from a name's length and three of its characters: equal names have
    // equal marks.
    static uint32_t NameMark(std::string_view name) {
        if (name.empty()) return 0;
        const auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(name[i])); };
        return (static_cast<uint32_t>(name.size()) * 7u + c(0) * 3u + c(name.size() / 2) + c(name.size() - 1) * 5u) & 255u;
    }
    bool ReadObject(const char*& at, const char* end, int depth, FastDocument& doc);
    bool ReadList(const char*& at, const char* end, int depth, FastDocument& doc);
    bool Read(const char*& at, const char* end, int depth, FastDocument& doc) {
        SkipSpace(at, end);
        if (at == end || depth > kMaxDepth) return false;
        switch (*at) {
            case '{':
                return ReadObject(at, end, depth, doc);
            case '[':
                return ReadList(at, end, depth, doc);
            case '"':
                kind_ = Kind::String;
                return ReadText(at, end, text_);
            case 't':
                kind_ = Kind::Bool;
                boolean_ = true;
                return ReadWord(at, end, "true");
            case 'f':
                kind_ = Kind::Bool;
                return ReadWord(at, end, "false");
            case 'n':
                return ReadWord(at, end, "null");
            default:
                return ReadNumber(at, end);
        }
    }

    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    // A list's elements or an object's members: first_ .. first_ + count_ of the document's
    // block of that kind.
    uint32_t first_ = 0;
    uint32_t count_ = 0;
    uint64_t unsigned_ = 0;
    int64_t integer_ = 0;
    double float_ = 0.0;
    std::string_view text_;
    const FastDocument* doc_ = nullptr;
};

struct FastMember {
    std::string_view first;
    FastValue second;
};

inline std::span<const FastMember> FastValue::Members() const {
    if (kind_ != Kind::Object) return {};
    return {doc_->members.data() + first_, count_};
}

inline bool FastValue::Parse(std::string_view text, FastDocument& doc, FastValue& out) {
    // A save holds a few hundred values and some eighty members: room for them at once, not
    // grown to it.
    doc.values.reserve(512);
    doc.members.reserve(128);
    doc.valueStack.reserve(64);
    doc.memberStack.reserve(96);
    const char* at = text.data();
    const char* const end = at + text.size();
    if (!out.Read(at, end, 0, doc)) return false;
    SkipSpace(at, end);
    return at == end;
}

inline bool FastValue::ReadObject(const char*& at, const char* end, int depth, FastDocument& doc) {
    const size_t mark = doc.memberStack.size();
    if (Open(at, end, Kind::Object, '}')) {
        Place(doc, doc.members, doc.memberStack, mark);
        return true;
    }
    // One bit per name mark of the names read so far (a record's sixty names set about a fifth).
    std::array<uint64_t, 4> seen{};
    for (bool bad = false;;) {
        SkipSpace(at, end);
        std::string_view name;
        if (at == end || *at != '"' || !ReadText(at, end, name)) return false;
        SkipSpace(at, end);
        if (at == end || *at != ':') return false;
        ++at;
        FastValue value;
        if (!value.Read(at, end, depth + 1, doc)) return false;
        // As the library's ordered object: a name given twice keeps its first place and takes
        // the later value. Only a name whose mark is already set is looked for.
        const uint32_t mark8 = NameMark(name);
        uint64_t& seenWord = seen[mark8 >> 6];
        const uint64_t seenBit = uint64_t{1} << (mark8 & 63);
        auto same = doc.memberStack.end();
        if ((seenWord & seenBit) != 0) {
            const auto open = doc.memberStack.begin() + static_cast<std::ptrdiff_t>(mark);
            same = std::find_if(open, doc.memberStack.end(), [&](const FastMember& m) { return m.first == name; });
        }
        seenWord |= seenBit;
        if (same != doc.memberStack.end()) same->second = value;
        else doc.memberStack.push_back({name, value});
        if (AtClose(at, end, '}', bad)) {
            if (bad) return false;
            Place(doc, doc.members, doc.memberStack, mark);
            return true;
        }
    }
}

inline bool FastValue::ReadList(const char*& at, const char* end, int depth, FastDocument& doc) {
    const size_t mark = doc.valueStack.size();
    if (Open(at, end, Kind::Array, ']')) {
        Place(doc, doc.values, doc.valueStack, mark);
        return true;
    }
    for (bool bad = false;;) {
        FastValue element;
        if (!element.Read(at, end, depth + 1, doc)) return false;
        doc.valueStack.push_back(element);
        if (AtClose(at, end, ']', bad)) {
            if (bad) return false;
            Place(doc, doc.values, doc.valueStack, mark);
            return true;
        }
    }
}

const SaveJson::object_t& ObjectMembers(const SaveJson& object) { return object.get_ref<const SaveJson::object_t&>(); }
std::span<const FastMember> ObjectMembers(const FastValue& object) { return object.Members(); }

// The first member of that name, or null.
template <typename Json>
const Json* FindMember(const Json& object, std::string_view name) {
    for (const auto& member : ObjectMembers(object))
        if (member.first == name) return &member.second;
    return nullptr;
}

// Reads members of a parsed record; the first mistake is kept and later reads do nothing.
template <typename Json>
class Reader {
public:
    explicit Reader(const Json& object) : object_(object) {}
    const std::string& Error() const { return error_; }

    const Json* Member(const char* name) {
        if (!error_.empty()) return nullptr;
        const Json* value = Find(name);
        return value == nullptr || value->is_null() ? nullptr : value;
    }
    void Fail(const char* name, const char* what) {
        if (error_.empty()) error_ = std::string("\"") + name + "\" " + what;
    }
    static bool AsInt(const Json& v, int64_t lo, int64_t hi, int64_t& out) {
        if (v.is_number_unsigned()) {
            const auto u = v.template get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return false;
            out = static_cast<int64_t>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        out = v.template get<int64_t>();
        return out >= lo && out <= hi;
    }
    void Int(const char* name, int32_t& field) {
        if (const Json* v = Member(name)) {
            int64_t n = 0;
            if (!AsInt(*v, INT32_MIN, INT32_MAX, n)) return Fail(name, "is not a 32-bit integer");
            field = static_cast<int32_t>(n);
        }
    }
    void Count(const char* name, std::optional<int32_t>& field) {
        if (const Json* v = Member(name)) {
            int64_t n = 0;
            if (!AsInt(*v, 0, INT32_MAX, n)) return Fail(name, "is not a count of 0 or more");
            field = static_cast<int32_t>(n);
        }
    }
    static bool AsFloat(const Json& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.template get<double>();
        if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(d);
        return true;
    }
    void Float(const char* name, float& field) {
        if (const Json* v = Member(name)) {
            if (!AsFloat(*v, field)) Fail(name, "is not a number");
        }
    }
    void Float(const char* name, std::optional<float>& field) {
        float value = 0.0f;
        if (const Json* v = Member(name)) {
            if (!AsFloat(*v, value)) return Fail(name, "is not a number");
            field = value;
        }
    }
    void Bool(const char* name, bool& field) {
        if (const Json* v = Member(name)) {
            if (!v->is_boolean()) return Fail(name, "is not true or false");
            field = v->template get<bool>();
        }
    }
    void Text(const char* name, std::optional<std::string>& field) {
        if (const Json* v = Member(name)) {
            if (!v->is_string()) return Fail(name, "is not a text");
            field = v->template get<std::string>();
        }
    }
    template <typename T, typename F>
    bool List(const char* name, std::vector<T>& field, F&& element) {
        const Json* v = Member(name);
        if (v == nullptr) return false;
        if (!v->is_array()) {
            Fail(name, "is not a list");
            return false;
        }
        std::vector<T> read;
        read.reserve(v->size());
        for (const Json& e : *v) {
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
        List(name, field, [](const Json& e, int32_t& out) {
            int64_t n = 0;
            if (!AsInt(e, INT32_MIN, INT32_MAX, n)) return false;
            out = static_cast<int32_t>(n);
            return true;
        });
    }
    void Longs(const char* name, std::vector<int64_t>& field) {
        List(name, field, [](const Json& e, int64_t& out) { return AsInt(e, INT64_MIN, INT64_MAX, out); });
    }
    void Floats(const char* name, std::vector<float>& field) {
        List(name, field, [](const Json& e, float& out) { return AsFloat(e, out); });
    }
    void Texts(const char* name, std::vector<std::string>& field) {
        List(name, field, [](const Json& e, std::string& out) {
            if (!e.is_string()) return false;
            out = e.template get<std::string>();
            return true;
        });
    }
    void Odds(const char* name, std::optional<MysteryOddsState>& field) {
        const Json* v = Member(name);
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
            const Json* it = FindMember(*v, slot.Key);
            if (it == nullptr || it->is_null()) continue;
            if (!AsFloat(*it, f)) return Fail(name, "holds odds that are not numbers");
            (s.*slot.Set)(f);
        }
        field = s;
    }

private:
    // A record's members are read in the order they are written, so the one after the last found
    // is looked at first; anything else (an older or hand-made text) is searched for. A parsed
    // object holds each name once, so both ways find the same member.
    const Json* Find(const char* name) {
        // The object is a list of name and value pairs (its own [] looks a name up).
        const auto& members = ObjectMembers(object_);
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

    const Json& object_;
    size_t next_ = 0;
    std::string error_;
};

// Every member of a record, in declaration order: a member added to the record does not
// compile here until it is listed.
template <class Record>
auto MembersOf(Record& r) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24,
           m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43, m44, m45, m46, m47,
           m48, m49, m50] = r;
    return std::tie(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                    m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
                    m44, m45, m46, m47, m48, m49, m50);
}

template <class T>
void ResetKeepingStorage(std::vector<T>& list, const std::vector<T>&) noexcept {
    list.clear();
}
inline void ResetKeepingStorage(SaveCaptureSources& sources, const SaveCaptureSources&) noexcept {
    sources.StatDefaultDefs.clear();
    sources.CardNamesOfStates = 0;
}
template <class T>
void ResetKeepingStorage(T& value, const T& fresh) {
    value = fresh;
}

}  // namespace

void ProceduralMapSaveData::Clear() {
    // A member's default is the one its declaration gives, read off a new record: one made once
    // and only read, since a run clears its record at every save.
    static const ProceduralMapSaveData fresh;
    auto mine = MembersOf(*this);
    const auto theirs = MembersOf(fresh);
    [&]<size_t... I>(std::index_sequence<I...>) {
        (ResetKeepingStorage(std::get<I>(mine), std::get<I>(theirs)), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(mine)>>{});
}

ProceduralMapSaveData ProceduralMapSaveData::Capture(const DungeonMap* map, int32_t currentNodeId,
                                                     const std::vector<int32_t>& visited, int32_t chapterIndex,
                                                     const cb::domain::MysteryOddsState* odds,
                                                     const std::vector<std::string>& visitedEvents,
                                                     const std::vector<std::pair<int32_t, std::string>>& pins,
                                                     const std::vector<std::string>& followUps,
                                                     const std::vector<std::string>& enterOnce,
                                                     const std::optional<std::string>& lastMysteryCode) {
    ProceduralMapSaveData r;
    CaptureInto(r, map, currentNodeId, visited, chapterIndex, odds, visitedEvents, pins, followUps, enterOnce, lastMysteryCode);
    return r;
}

void ProceduralMapSaveData::CaptureInto(ProceduralMapSaveData& r, const DungeonMap* map, int32_t currentNodeId,
                                        const std::vector<int32_t>& visited, int32_t chapterIndex,
                                        const cb::domain::MysteryOddsState* odds, const std::vector<std::string>& visitedEvents,
                                        const std::vector<std::pair<int32_t, std::string>>& pins,
                                        const std::vector<std::string>& followUps, const std::vector<std::string>& enterOnce,
                                        const std::optional<std::string>& lastMysteryCode) {
    r.Clear();
    r.ChapterIndex = chapterIndex;
    r.MapSeed = map != nullptr ? map->MapSeed() : 0;
    r.EncounterSeed = map != nullptr ? map->EncounterSeed() : 0;
    r.GeneratorVersion = map != nullptr ? map->GeneratorVersion() : 0;
    r.CurrentNodeId = currentNodeId;
    r.MysteryOddsState = odds != nullptr ? odds->Clone() : cb::domain::MysteryOddsState{};
    r.VisitedNodeIds.assign(visited.begin(), visited.end());
    r.VisitedEventIds.assign(visitedEvents.begin(), visitedEvents.end());
    r.PinnedMysteryNodeIds.reserve(pins.size());
    r.PinnedMysteryCodeNames.reserve(pins.size());
    for (const auto& [id, code] : pins) {
        r.PinnedMysteryNodeIds.push_back(id);
        r.PinnedMysteryCodeNames.push_back(code);
    }
    r.PendingFollowUps.assign(followUps.begin(), followUps.end());
    r.CreatedEnterOnceCodes.assign(enterOnce.begin(), enterOnce.end());
    r.LastMysteryCode = lastMysteryCode;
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
    j.Key("CardPity");
    if (CardPity) {
        j.Open('{');
        j.Key("MissRareCount").Int(CardPity->MissRareCount);
        j.Key("MissHeroCount").Int(CardPity->MissHeroCount);
        j.Key("RareAdjust").Float(CardPity->RareAdjust);
        j.Key("HeroAdjust").Float(CardPity->HeroAdjust);
        j.Close('}');
    } else {
        j.Null();
    }
    j.Key("ChapterRoutes").Open('[');
    for (const ChapterRouteSave& route : ChapterRoutes) {
        j.Open('{');
        j.Key("ChapterIndex").Int(route.ChapterIndex);
        j.Key("RoomTypes").Open('[');
        for (const MapRoomType type : route.RoomTypes) j.Int(static_cast<int32_t>(type));
        j.Close(']');
        j.Close('}');
    }
    j.Close(']');
    j.Key("Gold").Int(Gold);
    j.Key("OutgameGainedCodes").Texts(OutgameGainedCodes);
    j.Key("OutgameGainedValues").Ints(OutgameGainedValues);
    j.Close('}');
    return std::move(j).Take();
}

namespace {

// The record's members read from a parsed text (either kind of parsed value).
template <typename Json>
bool ReadRecord(const Json& doc, ProceduralMapSaveData& record, std::string& error) {
    if (!doc.is_object()) {
        error = "the save is not a JSON object";
        return false;
    }
    ProceduralMapSaveData r;
    Reader<Json> in(doc);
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
    if (in.List("BuddyHpCodes", hpCodes, [](const Json& e, std::string& out) {
            if (!e.is_string()) return false;
            out = e.template get<std::string>();
            return true;
        })) {
        r.BuddyHpCodes = std::move(hpCodes);
    }
    std::vector<float> hpValues;
    if (in.List("BuddyHpValues", hpValues, [](const Json& e, float& out) { return Reader<Json>::AsFloat(e, out); })) {
        r.BuddyHpValues = std::move(hpValues);
    }
    in.Texts("CardCodeNames", r.CardCodeNames);
    in.List("CardStates", r.CardStates, [](const Json& e, CardSaveState& out) {
        if (!e.is_object()) return false;
        Reader<Json> card(e);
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
    if (const Json* pity = in.Member("CardPity")) {
        if (!pity->is_object()) {
            in.Fail("CardPity", "is not an object");
        } else {
            Reader<Json> counts(*pity);
            CardPitySave read;
            counts.Int("MissRareCount", read.MissRareCount);
            counts.Int("MissHeroCount", read.MissHeroCount);
            counts.Float("RareAdjust", read.RareAdjust);
            counts.Float("HeroAdjust", read.HeroAdjust);
            if (counts.Error().empty()) r.CardPity = read;
            else in.Fail("CardPity", "holds a count or chance of the wrong type");
        }
    }
    in.List("ChapterRoutes", r.ChapterRoutes, [](const Json& e, ChapterRouteSave& out) {
        if (!e.is_object()) return false;
        Reader<Json> route(e);
        route.Int("ChapterIndex", out.ChapterIndex);
        std::vector<int32_t> types;
        route.Ints("RoomTypes", types);
        if (!route.Error().empty()) return false;
        out.RoomTypes.reserve(types.size());
        for (const int32_t type : types) {
            // Only the map's own room types: a route names rooms the run walked.
            if (ToString(static_cast<MapRoomType>(type)).empty()) return false;
            out.RoomTypes.push_back(static_cast<MapRoomType>(type));
        }
        return true;
    });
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

}  // namespace

bool ProceduralMapSaveData::TryParse(std::string_view text, ProceduralMapSaveData& record, std::string& error) {
    // Restoring reads a save the run wrote itself: that text is read without a document; any
    // other text goes through the library.
    FastDocument parsed;
    if (FastValue fast; FastValue::Parse(text, parsed, fast)) return ReadRecord(fast, record, error);
    const SaveJson doc = SaveJson::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "the save is not valid JSON";
        return false;
    }
    return ReadRecord(doc, record, error);
}

}  // namespace cb::domain
