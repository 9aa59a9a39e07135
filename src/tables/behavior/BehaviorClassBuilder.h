#pragma once
// Builds the descriptor of a behaviour class (or plain class) from an explicit field table.
// Included only by the sources that define StaticClass(); it brings in nlohmann/json.
//
//   const BehaviorClassInfo& BuffBhSample::StaticClass() {
//       static const BehaviorClassInfo info = BehaviorClassBuilder<BuffBhSample>("BuffBhSample", "cb::domain::BuffBhSample")
//           .Root(BuffBehavior::StaticRoot())
//           .Field("_damagePercent", &BuffBhSample::damagePercent_)   // own fields first,
//           .Field("_statCode", &BuffBhBase::statCode_)               // then each base's
//           .Build();
//       return info;
//   }
//
// Field types: int32_t, int64_t, float, double, bool, std::string, enumerations (written by
// member name; a sheet enumeration's names come from its table, any other enumeration needs a
// BehaviorEnumNames<E> specialisation), std::vector of any of these, std::unique_ptr<R> and
// std::vector<std::unique_ptr<R>> of a root R (nested objects with their own "$type"; also as
// std::shared_ptr<R> where the objects are shared), and plain
// classes P (by value, std::unique_ptr<P> or std::vector<P>).

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorObject.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetEnums.h"

namespace cb::tables {

// What a field reader needs of the running read: nested objects, warnings and errors.
class BehaviorReadContext {
public:
    virtual ~BehaviorReadContext() = default;
    // A nested behaviour of the given root: nullptr for JSON null, and (with a warning) for an
    // object of another root. Throws DataError for the contract's errors.
    virtual std::unique_ptr<BehaviorObject> ReadBehavior(const BehaviorJson& json, const BehaviorRootInfo& root,
                                                         const std::string& path) = 0;
    // A nested plain object of the given class: nullptr for JSON null.
    virtual std::unique_ptr<BehaviorObject> ReadPlain(const BehaviorJson& json, const BehaviorClassInfo& info,
                                                      const std::string& path) = 0;
    virtual void Warn(const std::string& message) = 0;
    [[noreturn]] void Fail(const std::string& message) { throw DataError(message); }
};

// A behaviour object (with "$type") or a plain object (without) as a document; nullptr is null.
BehaviorJson WriteBehaviorJson(const BehaviorObject* value);
// A fresh object of value's class with every persistent field copied (nested objects as fresh
// objects of their own); nullptr when the class cannot be created or a field cannot be copied.
std::unique_ptr<BehaviorObject> CloneBehaviorObject(const BehaviorObject& value);

// The names of an enumeration used in behaviour fields. Sheet enumerations come with theirs.
template <class E>
struct BehaviorEnumNames {
    static std::span<const SheetEnumMember> Members()
        requires SheetEnumeration<E>
    {
        return SheetEnumTraits<E>::Members;
    }
};

namespace detail {

inline std::string MemberPath(const std::string& parent, std::string_view key) {
    return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}
inline std::string IndexPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

inline std::string TokenName(const BehaviorJson& j) { return j.type_name(); }

[[noreturn]] inline void WrongToken(BehaviorReadContext& ctx, const BehaviorJson& j, std::string_view expected,
                                    const std::string& path) {
    ctx.Fail("Unexpected " + TokenName(j) + " where " + std::string(expected) + " was expected — path '" + path + "'");
}

template <class I>
I ReadInteger(const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
        } else {
            const auto s = j.get<int64_t>();
            if (s >= std::numeric_limits<I>::min() && s <= std::numeric_limits<I>::max()) return static_cast<I>(s);
        }
        ctx.Fail("Value " + j.dump() + " is out of range of an integer field — path '" + path + "'");
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A whole number written with a fraction part (3.0) is still that integer.
        if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
            d <= static_cast<double>(std::numeric_limits<I>::max())) {
            return static_cast<I>(d);
        }
        ctx.Fail("Value " + j.dump() + " is not a valid integer — path '" + path + "'");
    }
    WrongToken(ctx, j, "an integer", path);
}

inline double ReadNumber(const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
    if (!j.is_number()) WrongToken(ctx, j, "a number", path);
    return j.get<double>();
}

// A float as the shortest decimal that reads back as the same float, so that 0.1f is written 0.1.
inline BehaviorJson WriteFloat(float v) {
    if (!std::isfinite(v)) return BehaviorJson(static_cast<double>(v));
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    double asDouble = 0;
    std::from_chars(buffer, end, asDouble);
    return BehaviorJson(asDouble);
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {
    using Element = U;
};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class U>
struct IsUniquePtr<std::unique_ptr<U>> : std::true_type {
    using Element = U;
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

// to = a fresh copy of from (null for null); false when from cannot be copied as an R.
template <class R>
bool CloneInto(std::unique_ptr<R>& to, const R* from) {
    to.reset();
    if (from == nullptr) return true;
    auto raw = CloneBehaviorObject(*from);
    auto* typed = dynamic_cast<R*>(raw.get());
    if (typed == nullptr) return false;
    raw.release();
    to.reset(typed);
    return true;
}

// Copies one field value with its codec's Copy, or by assignment for a codec without one (the
// values that hold no objects).
template <class Codec, class M>
bool CopyField(M& to, const M& from) {
    if constexpr (requires { { Codec::Copy(to, from) } -> std::same_as<bool>; }) {
        return Codec::Copy(to, from);
    } else {
        static_assert(std::is_copy_assignable_v<M>, "a field whose codec has no Copy must be copy-assignable");
        to = from;
        return true;
    }
}

template <class T>
concept PlainValue = BehaviorPlainType<T> && std::derived_from<T, BehaviorObject> && std::is_move_assignable_v<T> &&
                     std::is_default_constructible_v<T>;

// Encoding of one field type.
template <class T>
struct FieldCodec;

template <>
struct FieldCodec<int32_t> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Int32;
    static BehaviorJson Write(int32_t v) { return v; }
    static void Read(int32_t& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        v = ReadInteger<int32_t>(j, ctx, path);
    }
};
template <>
struct FieldCodec<int64_t> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Int64;
    static BehaviorJson Write(int64_t v) { return v; }
    static void Read(int64_t& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        v = ReadInteger<int64_t>(j, ctx, path);
    }
};
template <>
struct FieldCodec<float> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Float;
    static BehaviorJson Write(float v) { return WriteFloat(v); }
    static void Read(float& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        const double d = ReadNumber(j, ctx, path);
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            ctx.Fail("Value " + j.dump() + " is out of range of a float field — path '" + path + "'");
        }
        v = static_cast<float>(d);
    }
};
template <>
struct FieldCodec<double> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Double;
    static BehaviorJson Write(double v) { return v; }
    static void Read(double& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        v = ReadNumber(j, ctx, path);
    }
};
template <>
struct FieldCodec<bool> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Bool;
    static BehaviorJson Write(bool v) { return v; }
    static void Read(bool& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        if (!j.is_boolean()) WrongToken(ctx, j, "a boolean", path);
        v = j.get<bool>();
    }
};
template <>
struct FieldCodec<std::string> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::String;
    static BehaviorJson Write(const std::string& v) { return v; }
    static void Read(std::string& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        if (!j.is_string()) WrongToken(ctx, j, "a string", path);
        v = j.get<std::string>();
    }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Enum;
    static BehaviorJson Write(E v) {
        const auto value = static_cast<int32_t>(v);
        for (const auto& m : BehaviorEnumNames<E>::Members()) {
            if (m.Value == value) return std::string(m.Name);
        }
        return value;  // a value without a name is written as its number
    }
    static void Read(E& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        const auto members = BehaviorEnumNames<E>::Members();
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            for (const auto& m : members) {
                if (m.Name == text) {
                    v = static_cast<E>(m.Value);
                    return;
                }
            }
            for (const auto& m : members) {
                if (EqualsIgnoreCase(m.Name, text)) {
                    v = static_cast<E>(m.Value);
                    return;
                }
            }
            ctx.Fail("Requested value '" + text + "' was not found — path '" + path + "'");
        }
        if (j.is_number()) {
            const auto value = ReadInteger<int32_t>(j, ctx, path);
            for (const auto& m : members) {
                if (m.Value == value) {
                    v = static_cast<E>(value);
                    return;
                }
            }
            ctx.Fail("Integer value " + std::to_string(value) + " is not allowed — path '" + path + "'");
        }
        WrongToken(ctx, j, "an enumeration name", path);
    }
};

// A nested behaviour object of root R (or a nested plain object of class R).
template <class R>
struct FieldCodec<std::unique_ptr<R>> {
    static constexpr BehaviorFieldKind Kind = BehaviorRootType<R> ? BehaviorFieldKind::Behavior : BehaviorFieldKind::Plain;
    static BehaviorJson Write(const std::unique_ptr<R>& v) { return WriteBehaviorJson(v.get()); }
    static void Read(std::unique_ptr<R>& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        std::unique_ptr<BehaviorObject> raw;
        if constexpr (BehaviorRootType<R>) {
            raw = ctx.ReadBehavior(j, R::StaticRoot(), path);
        } else {
            static_assert(BehaviorPlainType<R>, "a nested object must be of a behaviour root or a plain class");
            raw = ctx.ReadPlain(j, R::StaticClass(), path);
        }
        v.reset();
        if (!raw) return;
        if (auto* typed = dynamic_cast<R*>(raw.get())) {
            raw.release();
            v.reset(typed);
        } else {
            ctx.Warn("[BehaviorJsonContract] '" + raw->ClassInfo().Name + "' does not fit this field; left empty — path '" +
                     path + "'");
        }
    }
    static bool Copy(std::unique_ptr<R>& to, const std::unique_ptr<R>& from) { return CloneInto(to, from.get()); }
};

// A nested object held shared (a list that a definition shares with the asset it was built
// from): read and written as the owned form.
template <class R>
struct FieldCodec<std::shared_ptr<R>> {
    static constexpr BehaviorFieldKind Kind = FieldCodec<std::unique_ptr<R>>::Kind;
    static BehaviorJson Write(const std::shared_ptr<R>& v) { return WriteBehaviorJson(v.get()); }
    static void Read(std::shared_ptr<R>& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        std::unique_ptr<R> owned;
        FieldCodec<std::unique_ptr<R>>::Read(owned, j, ctx, path);
        v = std::move(owned);
    }
    // A copy gets objects of its own, as a second read would.
    static bool Copy(std::shared_ptr<R>& to, const std::shared_ptr<R>& from) {
        std::unique_ptr<R> owned;
        if (!CloneInto(owned, from.get())) return false;
        to = std::move(owned);
        return true;
    }
};

// A nested plain object held by value.
template <PlainValue P>
struct FieldCodec<P> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Plain;
    static BehaviorJson Write(const P& v) { return WriteBehaviorJson(&v); }
    static void Read(P& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        auto raw = ctx.ReadPlain(j, P::StaticClass(), path);
        if (auto* typed = dynamic_cast<P*>(raw.get())) {
            v = std::move(*typed);
        } else {
            v = P{};
        }
    }
    static bool Copy(P& to, const P& from) {
        std::unique_ptr<P> fresh;
        if (!CloneInto(fresh, &from) || !fresh) return false;
        to = std::move(*fresh);
        return true;
    }
};

template <class U, class A>
struct FieldCodec<std::vector<U, A>> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::List;
    static BehaviorJson Write(const std::vector<U, A>& v) {
        BehaviorJson out = BehaviorJson::array();
        for (const auto& e : v) out.push_back(FieldCodec<U>::Write(e));
        return out;
    }
    static void Read(std::vector<U, A>& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        if (!j.is_array()) WrongToken(ctx, j, "an array", path);
        v.clear();
        v.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            const auto elementPath = IndexPath(path, i);
            U element{};
            if constexpr (IsUniquePtr<U>::value || IsSharedPtr<U>::value) {
                // Objects only: a null (or another root's object, already warned about) is left out.
                if (j[i].is_null()) {
                    ctx.Warn("[BehaviorJsonContract] null element skipped — path '" + elementPath + "'");
                    continue;
                }
                FieldCodec<U>::Read(element, j[i], ctx, elementPath);
                if (!element) continue;
            } else {
                if (j[i].is_null()) WrongToken(ctx, j[i], "a list element", elementPath);
                FieldCodec<U>::Read(element, j[i], ctx, elementPath);
            }
            v.push_back(std::move(element));
        }
    }
    static bool Copy(std::vector<U, A>& to, const std::vector<U, A>& from) {
        to.clear();
        to.reserve(from.size());
        for (const auto& e : from) {
            U element{};
            if (!CopyField<FieldCodec<U>>(element, static_cast<const U&>(e))) return false;
            to.push_back(std::move(element));
        }
        return true;
    }
};

}  // namespace detail

template <class C>
class BehaviorClassBuilder {
public:
    BehaviorClassBuilder(std::string name, std::string fullName = {}) {
        info_.FullName = fullName.empty() ? name : std::move(fullName);
        info_.Name = std::move(name);
        // Room for a class's usual field count at once instead of growth field by field.
        info_.Fields.reserve(kUsualFields);
        if constexpr (std::is_abstract_v<C>) {
            static_assert(!std::is_abstract_v<C>, "only concrete classes have a descriptor");
        } else {
            static_assert(std::is_default_constructible_v<C>, "a behaviour class needs a parameterless constructor");
            info_.Create = [] { return std::unique_ptr<BehaviorObject>(std::make_unique<C>()); };
        }
    }

    // The root of a behaviour class (leave it out for a plain class).
    BehaviorClassBuilder& Root(const BehaviorRootInfo& root) {
        info_.Root = &root;
        return *this;
    }
    // A plain class: whether its cell holds one object.
    BehaviorClassBuilder& Single(bool single) {
        info_.Single = single;
        return *this;
    }

    // One persistent field, declared by C or one of its bases D. A name already taken (a base
    // field hidden by a derived one) is left out, so the derived field is written once.
    template <class D, class M>
    BehaviorClassBuilder& Field(std::string_view name, M D::*member) {
        static_assert(std::is_base_of_v<D, C>, "the field must belong to the class or one of its bases");
        for (const auto& f : info_.Fields) {
            if (f.Name == name) return *this;
        }
        using Codec = detail::FieldCodec<M>;
        BehaviorFieldInfo& field = info_.Fields.emplace_back();
        field.Key = EngineSerializedFields::JsonKey(name);
        field.Name = name;
        field.Kind = Codec::Kind;
        field.Write = [member](const BehaviorObject& obj) -> BehaviorJson {
            return Codec::Write(static_cast<const C&>(obj).*member);
        };
        field.Read = [member](BehaviorObject& obj, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
            M& target = static_cast<C&>(obj).*member;
            if (j.is_null()) {
                target = M{};
                return;
            }
            Codec::Read(target, j, ctx, path);
        };
        field.Copy = [member](BehaviorObject& to, const BehaviorObject& from) {
            return detail::CopyField<Codec>(static_cast<C&>(to).*member, static_cast<const C&>(from).*member);
        };
        return *this;
    }

    BehaviorClassInfo Build() {
        // Two fields that produce one key cannot both be members.
        for (std::size_t i = 0; i < info_.Fields.size() && info_.KeyConflict.empty(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (info_.Fields[k].Key == info_.Fields[i].Key) {
                    info_.KeyConflict = info_.Name + ": JSON 키 '" + info_.Fields[i].Key + "' 충돌 — 필드 '" +
                                        info_.Fields[k].Name + "' vs '" + info_.Fields[i].Name + "' (앞 '_' 제거 후 동일).";
                    break;
                }
            }
        }
        return std::move(info_);
    }

private:
    // Most classes have this many fields or fewer (a relic behaviour: its own and its base's five).
    static constexpr std::size_t kUsualFields = 8;
    BehaviorClassInfo info_;
};

}  // namespace cb::tables
