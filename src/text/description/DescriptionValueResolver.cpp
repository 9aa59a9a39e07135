/*
 * Replaces value slots in a text with numbers computed from JSON. For each slot ResolveAll finds
 * the closing bracket; Evaluate then splits off the format, parses the expression into a tree,
 * computes it against an index of the slot objects and formats the result. A tree consists of
 * numbers, references such as execute0.b.stackValue and calls of known functions. Missing data
 * travels as an empty result, not as an error, and a slot without a result prints nothing. The
 * index holds pointers into the slots, which must stay alive and unchanged during a call.
 */
#include "text/description/DescriptionValueResolver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace cb::text {

namespace {

using Json = DescriptionSlots;
using Node = DescriptionValueResolver::Node;
using NumNode = DescriptionValueResolver::NumNode;
using RefNode = DescriptionValueResolver::RefNode;
using FnNode = DescriptionValueResolver::FnNode;
using Seg = DescriptionValueResolver::Seg;
using SlotIndex = std::unordered_map<std::string, const Json*>;

// Deeper expressions are refused (a text from a downloaded language table must not be able to
// exhaust the stack).
constexpr int kMaxDepth = 64;

// A fixed ASCII set: the answer does not depend on the locale, and the bytes of a multi-byte UTF-8
// character do not count as space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a text split at sep where no parenthesis or square bracket is open.
std::vector<std::string_view> SplitTopLevel(std::string_view text, char sep) {
    // Splitting "sum(a,b),c" at commas gives "sum(a,b)" and "c". There is at least one piece, the
    // whole text when sep does not occur, so callers use front() and back() without a test.
    std::vector<std::string_view> pieces;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            // Both kinds of bracket share one counter. A stray closer at depth 0 is ignored, so
            // the counter cannot go negative.
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == sep && depth == 0) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The nearest integer, halves to even (the battle's rounding).
double NearestEven(double x) {
    if (!std::isfinite(x)) return x;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

// Enters an object under its slot name and also under its own "key" member. try_emplace keeps the
// first entry, so a later object with the same name does not replace it.
void Register(SlotIndex& index, const std::string& name, const Json& value) {
    if (!value.is_object()) return;
    index.try_emplace(name, &value);
    const auto key = value.find("key");
    if (key != value.end() && key->is_string()) {
        const auto& text = key->get_ref<const std::string&>();
        if (!text.empty()) index.try_emplace(text, &value);
    }
}

SlotIndex BuildIndex(const DescriptionSlots* slots) {
    SlotIndex index;
    if (!slots || !slots->is_object()) return index;
    for (auto it = slots->begin(); it != slots->end(); ++it) {
        const Json& value = it.value();
        if (value.is_array()) {
            // An array slot is entered by element: "execute" with two objects gives "execute0" and
            // "execute1".
            for (size_t i = 0; i < value.size(); ++i) Register(index, it.key() + std::to_string(i), value[i]);
        } else {
            Register(index, it.key(), value);
        }
    }
    return index;
}

// ---- values

struct Value {
    // Tells which member counts: num for Num, list for List. An empty List gives no scalar, just
    // like None.
    enum class Kind { None, Num, List } kind = Kind::None;
    double num = 0;
    std::vector<double> list;

    static Value Nothing() { return {}; }
    static Value Number(double v) { return {Kind::Num, v, {}}; }
    static Value Numbers(std::vector<double> v) { return {Kind::List, 0, std::move(v)}; }

    // Where one number is wanted, a list stands for its first element: [3, 5] gives 3.
    std::optional<double> Scalar() const {
        if (kind == Kind::Num) return num;
        if (kind == Kind::List && !list.empty()) return list.front();
        return std::nullopt;
    }
};

std::optional<double> NumberOf(const Json& node) {
    if (node.is_number_integer() || node.is_number_unsigned() || node.is_number_float()) return node.get<double>();
    return std::nullopt;
}

// A JSON number, or the value of a "Number" / "RangeNumber" count object; nothing otherwise.
std::optional<double> ValueOf(const Json& node) {
    if (auto number = NumberOf(node)) return number;
    if (!node.is_object()) return std::nullopt;
    const auto type = node.find("type");
    if (type == node.end() || !type->is_string()) return std::nullopt;
    const auto& name = type->get_ref<const std::string&>();
    const char* member = name == "Number" ? "count" : name == "RangeNumber" ? "rangeCount" : nullptr;
    if (!member) return std::nullopt;
    const auto it = node.find(member);
    // A count object whose member is absent or not a number is worth 0, not nothing, so the slot
    // still prints.
    if (it == node.end()) return 0.0;
    return NumberOf(*it).value_or(0.0);
}

// What a walk reaches: one node, a list of nodes (a star) or nothing.
struct Reached {
    enum class Kind { None, Node, List } kind = Kind::None;
    const Json* node = nullptr;
    std::vector<const Json*> list;
};

// Follows segs from position first, one member for each. A missing member or a bad index ends the
// walk with None. A star branches: the rest of the path is walked from each element, so
// "targets[*].hp" over two elements with hp 3 and 4 reaches both numbers.
Reached Walk(const Json& from, const std::vector<Seg>& segs, size_t first) {
    const Json* current = &from;
    for (size_t i = first; i < segs.size(); ++i) {
        const Seg& seg = segs[i];
        if (seg.Star) {
            Reached many;
            many.kind = Reached::Kind::List;
            if (!current->is_object()) return many;
            const auto member = current->find(seg.Name);
            if (member == current->end() || !member->is_array()) return many;
            for (const Json& element : *member) {
                Reached one = Walk(element, segs, i + 1);
                // An element that lacks the rest of the path is left out without failing the
                // others.
                if (one.kind == Reached::Kind::Node) many.list.push_back(one.node);
            }
            return many;
        }
        if (!current->is_object()) return {};
        const auto member = current->find(seg.Name);
        if (member == current->end()) return {};
        current = &*member;
        if (seg.Index) {
            const int32_t at = *seg.Index;
            // Also refuses the -1 that ParsePath stores for an index too large for 32 bits.
            if (!current->is_array() || at < 0 || static_cast<size_t>(at) >= current->size()) return {};
            current = &(*current)[static_cast<size_t>(at)];
        }
    }
    return {Reached::Kind::Node, current, {}};
}

// The part before the first dot names an indexed object, the rest is a path inside it. A single
// node gives a number or nothing. An array gives a list even without a star, and elements without
// a number are dropped from it.
Value ResolveRef(std::string_view ref, const SlotIndex& index) {
    const size_t dot = ref.find('.');
    const std::string head(Trim(ref.substr(0, dot)));
    const auto it = index.find(head);
    if (it == index.end()) return Value::Nothing();
    Reached reached{Reached::Kind::Node, it->second, {}};
    if (dot != std::string_view::npos) reached = Walk(*it->second, DescriptionValueResolver::ParsePath(ref.substr(dot + 1)), 0);
    std::vector<const Json*> elements;
    switch (reached.kind) {
        case Reached::Kind::None:
            return Value::Nothing();
        case Reached::Kind::List:
            elements = std::move(reached.list);
            break;
        case Reached::Kind::Node:
            if (!reached.node->is_array()) {
                const auto v = ValueOf(*reached.node);
                return v ? Value::Number(*v) : Value::Nothing();
            }
            for (const Json& element : *reached.node) elements.push_back(&element);
            break;
    }
    std::vector<double> values;
    for (const Json* element : elements) {
        if (auto v = ValueOf(*element)) values.push_back(*v);
    }
    return Value::Numbers(std::move(values));
}

// Joins numbers and lists into one row in argument order. Arguments without a value add nothing,
// which is why sum(5, missing) is 5.
std::vector<double> Flatten(const std::vector<Value>& args) {
    std::vector<double> all;
    for (const auto& a : args) {
        if (a.kind == Value::Kind::Num) all.push_back(a.num);
        if (a.kind == Value::Kind::List) all.insert(all.end(), a.list.begin(), a.list.end());
    }
    return all;
}

Value Eval(const Node& node, const SlotIndex& index) {
    if (const auto* num = dynamic_cast<const NumNode*>(&node)) return Value::Number(num->V);
    if (const auto* ref = dynamic_cast<const RefNode*>(&node)) return ResolveRef(ref->Ref, index);
    const auto* fn = dynamic_cast<const FnNode*>(&node);
    if (!fn) return Value::Nothing();
    std::vector<Value> args;
    args.reserve(fn->Args.size());
    // All arguments are computed before the function is chosen, and a missing one stays in its
    // place, so positions still match for div.
    for (const auto& arg : fn->Args) args.push_back(arg ? Eval(*arg, index) : Value::Nothing());
    const auto scalar = [&](size_t i) { return i < args.size() ? args[i].Scalar() : std::nullopt; };
    const std::string& name = fn->Name;
    if (name == "sum") {
        const auto all = Flatten(args);
        if (all.empty()) return Value::Nothing();
        double sum = 0;
        for (double v : all) sum += v;
        return Value::Number(sum);
    }
    if (name == "mul") {
        // Flatten would silently drop a missing factor, so each argument must have a value first:
        // mul(5, missing) gives nothing, not 5. A list passes and all its elements are multiplied:
        // 2 with the list [3, 4] gives 24.
        for (size_t i = 0; i < args.size(); ++i) {
            if (!scalar(i)) return Value::Nothing();
        }
        const auto all = Flatten(args);
        if (all.empty()) return Value::Nothing();
        double product = 1;
        for (double v : all) product *= v;
        return Value::Number(product);
    }
    if (name == "div") {
        const auto a = scalar(0);
        const auto b = scalar(1);
        // A zero divisor gives no value, so the slot prints nothing instead of an infinity.
        if (!a || !b || *b == 0) return Value::Nothing();
        return Value::Number(*a / *b);
    }
    if (name == "round") {
        const auto a = scalar(0);
        return a ? Value::Number(NearestEven(*a)) : Value::Nothing();
    }
    if (name == "percent") {
        const auto a = scalar(0);
        // Rounds after scaling: 0.125 gives 12.5 and then 12, the even neighbour.
        return a ? Value::Number(NearestEven(100.0 * *a)) : Value::Nothing();
    }
    if (name == "max") {
        const auto all = Flatten(args);
        if (all.empty()) return Value::Nothing();
        return Value::Number(*std::max_element(all.begin(), all.end()));
    }
    if (name == "dec") {
        const auto a = scalar(0);
        return a ? Value::Number(*a - 1) : Value::Nothing();
    }
    return Value::Nothing();
}

// Tries a call, then a number, and takes anything else as a reference, so only too much depth
// gives null. A null argument is passed up through the calls around it, and the whole slot then
// has no value.
std::unique_ptr<Node> ParseAt(std::string_view expression, int depth) {
    if (depth > kMaxDepth) return nullptr;
    const std::string_view e = Trim(expression);
    // A call of a known function: letters, "(", the arguments, ")".
    size_t letters = 0;
    while (letters < e.size() && IsAsciiLetter(e[letters])) ++letters;
    if (letters > 0 && letters < e.size() && e[letters] == '(' && e.back() == ')' && e.size() >= letters + 2) {
        const std::string_view name = e.substr(0, letters);
        const auto& funcs = DescriptionValueResolver::Funcs;
        // An unknown name is not an error here: "foo(a)" falls through and becomes a reference
        // with that whole text.
        if (std::find(funcs.begin(), funcs.end(), name) != funcs.end()) {
            auto fn = std::make_unique<FnNode>();
            fn->Name = std::string(name);
            const std::string_view inner = e.substr(letters + 1, e.size() - letters - 2);
            // Without this test "sum()" would get one empty reference as its argument instead of
            // none.
            if (!Trim(inner).empty()) {
                for (const auto piece : SplitTopLevel(inner, ',')) {
                    auto arg = ParseAt(piece, depth + 1);
                    if (!arg) return nullptr;
                    fn->Args.push_back(std::move(arg));
                }
            }
            return fn;
        }
    }
    // A number: optional "-", digits, optionally "." and digits.
    size_t at = 0;
    if (at < e.size() && e[at] == '-') ++at;
    const size_t intStart = at;
    while (at < e.size() && IsDigit(e[at])) ++at;
    bool number = at > intStart;
    if (number && at < e.size() && e[at] == '.') {
        const size_t fracStart = ++at;
        while (at < e.size() && IsDigit(e[at])) ++at;
        number = at > fracStart;
    }
    // The whole text must fit the pattern, so "1e5", "1." and "inf" become references although
    // from_chars could read them.
    if (number && at == e.size()) {
        double v = 0;
        // from_chars ignores the locale, so the decimal separator is a point everywhere. A number
        // beyond the range of double falls through to a reference.
        const auto result = std::from_chars(e.data(), e.data() + e.size(), v);
        if (result.ec == std::errc()) {
            auto num = std::make_unique<NumNode>();
            num->V = v;
            return num;
        }
    }
    auto ref = std::make_unique<RefNode>();
    ref->Ref = std::string(e);
    return ref;
}

// Searches depth first, left to right: "mul(2, max(a.x, b.y))" gives "a.x". That one reference
// decides the role colour of the whole slot.
const RefNode* FirstRef(const Node& node) {
    if (const auto* ref = dynamic_cast<const RefNode*>(&node)) return ref;
    if (const auto* fn = dynamic_cast<const FnNode*>(&node)) {
        for (const auto& arg : fn->Args) {
            if (const RefNode* found = arg ? FirstRef(*arg) : nullptr) return found;
        }
    }
    return nullptr;
}

// The class of the deepest behaviour object along the body's first reference and the field
// path below it.
std::optional<std::pair<std::string, std::string>> DeepestType(std::string_view expression, const SlotIndex& index) {
    const auto tree = DescriptionValueResolver::Parse(expression);
    const RefNode* ref = tree ? FirstRef(*tree) : nullptr;
    if (!ref) return std::nullopt;
    const auto segs = DescriptionValueResolver::ParsePath(ref->Ref);
    if (segs.size() < 2) return std::nullopt;
    const auto it = index.find(segs[0].Name);
    if (it == index.end()) return std::nullopt;
    const auto typeOf = [](const Json& node) -> std::string {
        if (!node.is_object()) return {};
        const auto type = node.find("$type");
        return type != node.end() && type->is_string() ? type->get<std::string>() : std::string();
    };
    // Starts with the slot object's own class; a typed object met farther down replaces it and
    // moves fieldStart past itself. For execute0.b.stackValue a typed b gives its class and
    // "stackValue", an untyped b gives the class of execute0 and "b.stackValue".
    std::string className = typeOf(*it->second);
    size_t fieldStart = 1;
    const Json* current = it->second;
    for (size_t i = 1; i < segs.size(); ++i) {
        // Stopping early keeps the class found so far, and the segments not walked still go into
        // the path.
        if (!current->is_object()) break;
        const auto member = current->find(segs[i].Name);
        if (member == current->end()) break;
        current = &*member;
        if (segs[i].Index) {
            const int32_t at = *segs[i].Index;
            if (!current->is_array() || at < 0 || static_cast<size_t>(at) >= current->size()) break;
            current = &(*current)[static_cast<size_t>(at)];
        }
        if (std::string type = typeOf(*current); !type.empty()) {
            className = std::move(type);
            fieldStart = i + 1;
        }
    }
    // fieldStart reaches the end when the reference stops at a typed object, which leaves no field
    // to name.
    if (className.empty() || fieldStart >= segs.size()) return std::nullopt;
    std::string path;
    for (size_t i = fieldStart; i < segs.size(); ++i) {
        if (!path.empty()) path += '.';
        // Only names are joined: indexes and stars are left out of the path, so one row can cover
        // all elements of a list.
        path += segs[i].Name;
    }
    return std::make_pair(std::move(className), std::move(path));
}

// Both members are set or both are empty. ResolveAll relies on this when it tests number and later
// dereferences text.
struct Evaluated {
    std::optional<std::string> text;
    std::optional<double> number;
};

Evaluated Evaluate(std::string_view body, const SlotIndex& index) {
    try {
        // In "a.b:int" the first piece is the expression and the last one the format; pieces
        // between them are ignored.
        const auto pieces = SplitTopLevel(body, ':');
        const std::string_view format = pieces.size() >= 2 ? Trim(pieces.back()) : std::string_view{};
        const auto tree = DescriptionValueResolver::Parse(pieces.front());
        if (!tree) return {};
        const auto scalar = Eval(*tree, index).Scalar();
        if (!scalar) return {};
        return {DescriptionValueResolver::FmtNum(*scalar, format), scalar};
    } catch (const std::exception&) {
        // An exception counts as a missing value, so one slot cannot stop the rest of the text.
        return {};
    }
}

}  // namespace

std::unique_ptr<DescriptionValueResolver::Node> DescriptionValueResolver::Parse(std::string_view expression) {
    return ParseAt(expression, 0);
}

std::vector<DescriptionValueResolver::Seg> DescriptionValueResolver::ParsePath(std::string_view path) {
    std::vector<Seg> segs;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) dot = path.size();
        const std::string_view piece = path.substr(start, dot - start);
        start = dot + 1;
        // Empty pieces are dropped, so "a..b" reads like "a.b".
        if (piece.empty()) continue;
        Seg seg;
        const size_t open = piece.find('[');
        // Asks for a single bracket pair at the end, after a name. "a[1][2]" and "[0]" do not
        // qualify and stay whole as member names, as does "a[x]", whose inside is neither a star
        // nor digits.
        const bool bracketed = open != std::string_view::npos && open > 0 && piece.back() == ']' &&
                               piece.find('[', open + 1) == std::string_view::npos;
        const std::string_view inner = bracketed ? piece.substr(open + 1, piece.size() - open - 2) : std::string_view{};
        if (bracketed && inner == "*") {
            seg.Name = std::string(piece.substr(0, open));
            seg.Star = true;
        } else if (bracketed && !inner.empty() && std::all_of(inner.begin(), inner.end(), IsDigit)) {
            seg.Name = std::string(piece.substr(0, open));
            int32_t index = 0;
            const auto result = std::from_chars(inner.data(), inner.data() + inner.size(), index);
            seg.Index = result.ec == std::errc() ? index : -1;
        } else {
            seg.Name = std::string(piece);
        }
        segs.push_back(std::move(seg));
    }
    return segs;
}

std::string DescriptionValueResolver::FmtNum(double value, std::string_view format) {
    // Rounding can leave a negative zero, as -0.4 does, which would otherwise print as "-0".
    const auto whole = [](double x) { return x == 0 ? std::string("0") : fmt::format("{:.0f}", x); };
    if (format == "int") return std::isfinite(value) ? whole(NearestEven(value)) : FmtNum(value, {});
    if (format == "p1" && std::isfinite(value)) {
        // Counts whole tenths of the absolute value, with halves going away from zero: 0.25 gives
        // floor(2.5 + 0.5) = 3 tenths and prints "0.3", and -0.25 prints "-0.3".
        const double b = std::floor(10.0 * std::fabs(value) + 0.5);
        const double units = std::floor(b / 10.0);
        const double tenths = b - units * 10.0;
        return fmt::format("{}{:.0f}.{:.0f}", value < 0 ? "-" : "", units, tenths);
    }
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // An infinity equals its own floor, so it has to be dealt with before this test.
    if (value == std::floor(value)) return whole(value);
    // Fifteen significant digits hide binary rounding errors: 0.1 + 0.2 prints as 0.3.
    std::string general = fmt::format("{:.15g}", value);
    std::replace(general.begin(), general.end(), 'e', 'E');
    return general;
}

std::optional<std::string> DescriptionValueResolver::Resolve(std::string_view body, const DescriptionSlots* slots) {
    return Evaluate(body, BuildIndex(slots)).text;
}

std::string DescriptionValueResolver::ResolveAll(std::string_view text, const DescriptionSlots* slots,
                                                 const DescriptionSlots* baseSlots, std::string_view loweredColor,
                                                 const RoleColorFunction& roleColor) {
    // With no raised colour, a value above its base can still get its role colour.
    return ResolveAll(text, slots, baseSlots, loweredColor, {}, roleColor);
}

std::string DescriptionValueResolver::ResolveAll(std::string_view text, const DescriptionSlots* slots,
                                                 const DescriptionSlots* baseSlots, std::string_view loweredColor,
                                                 std::string_view raisedColor, const RoleColorFunction& roleColor) {
    if (text.empty() || text.find(SlotOpen) == std::string_view::npos) return std::string(text);
    const SlotIndex index = BuildIndex(slots);
    const bool compare = baseSlots && (!loweredColor.empty() || !raisedColor.empty());
    const SlotIndex baseIndex = compare ? BuildIndex(baseSlots) : SlotIndex{};

    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, SlotOpen.size(), SlotOpen) != 0) {
            out += text[i++];
            continue;
        }
        // The slot ends at the first "]" that closes no "[" opened inside it.
        size_t end = std::string_view::npos;
        int depth = 0;
        for (size_t j = i + 2; j < text.size(); ++j) {
            if (text[j] == '[') {
                ++depth;
            } else if (text[j] == ']') {
                if (depth == 0) {
                    end = j;
                    break;
                }
                --depth;
            }
        }
        if (end == std::string_view::npos) {
            // No closer was found: one character is written as it stands and the scan goes on at
            // the next, so the text after it is kept.
            out += '$';
            ++i;
            continue;
        }
        const std::string_view body = text.substr(i + SlotOpen.size(), end - i - SlotOpen.size());
        const Evaluated value = Evaluate(body, index);
        std::string color;
        if (compare && value.number) {
            // Computes the same body against the base slots. The plain numbers are compared, not
            // their formatted texts.
            const Evaluated base = Evaluate(body, baseIndex);
            if (base.number) {
                // Equal values, or a direction whose colour is empty, leave color empty, and the
                // role colour below gets its turn.
                if (*value.number < *base.number) color = loweredColor;
                if (*value.number > *base.number) color = raisedColor;
            }
        }
        if (color.empty() && roleColor && value.text) {
            const std::string_view expression = SplitTopLevel(body, ':').front();
            if (const auto deepest = DeepestType(expression, index)) {
                color = roleColor(deepest->first, deepest->second).value_or(std::string());
            }
        }
        size_t next = end + 1;
        if (color.empty()) {
            if (value.text) out += *value.text;
        } else {
            std::string sign;
            // Takes a sign written just before the slot back out of the output, and the percent
            // sign after it is consumed below, so both share the number's colour: a plus, a slot
            // worth 5 and a percent sign print as "+5%" inside one tag.
            if (!out.empty() && (out.back() == '+' || out.back() == '-')) {
                sign = out.back();
                out.pop_back();
            }
            std::string percent;
            if (next < text.size() && text[next] == '%') {
                percent = "%";
                ++next;
            }
            out += "<color=#" + color + ">" + sign + *value.text + percent + "</color>";
        }
        i = next;
    }
    return out;
}

}  // namespace cb::text
