#pragma once
// Small text and conversion operations of library code: joining URLs, the text between two
// markers, and converting names or numbers (and maps keyed by them) into enumeration members.

#include <concepts>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/common/CommonHelper.h"
#include "core/common/EnumTraits.h"
#include "core/common/TypeName.h"
#include "platform/base/Log.h"

namespace cb::core {

class TechUtility {
public:
    // uri1 without its trailing '/', then one '/', then uri2 without its leading '/'.
    static std::string CombineUrl(std::string_view uri1, std::string_view uri2);

    // The text between the first occurrence of prev and the first occurrence of next. False
    // (and the empty text) when either is missing, when next first occurs before prev, or when
    // it first occurs inside prev, so that nothing lies between them.
    static bool TryGetBetweenString(std::string_view total, std::string_view prev, std::string_view next,
                                    std::string& result);

    // A member's exact name (case-sensitive) or a member's value. Otherwise false and the
    // enumeration's default (zero) value.
    template <NamedEnum E>
    static bool TryConvert(std::string_view fromEnum, E& toEnum) {
        if (auto member = EnumFromName<E>(fromEnum)) {
            toEnum = *member;
            return true;
        }
        toEnum = E{};
        return false;
    }
    template <NamedEnum E, std::integral I>
    static bool TryConvert(I fromEnum, E& toEnum) {
        using U = std::underlying_type_t<E>;
        if (std::in_range<U>(fromEnum) && EnumIsDefined(static_cast<E>(static_cast<U>(fromEnum)))) {
            toEnum = static_cast<E>(static_cast<U>(fromEnum));
            return true;
        }
        toEnum = E{};
        return false;
    }

    // A new map from members to values. Every key must convert (int32 keys by value, text keys by
    // name); on the first key that does not, or that converts to a member already added, it
    // logs an error and gives false, keeping the entries added so far. Keys of any other type
    // are refused the same way.
    template <NamedEnum E, class FromMap>
    static bool TryConvertToDictionary(const FromMap& fromDic, std::map<E, typename FromMap::mapped_type>& toDic) {
        using Key = std::remove_cvref_t<typename FromMap::key_type>;
        toDic.clear();
        for (const auto& [key, value] : fromDic) {
            E member{};
            if constexpr (std::same_as<Key, int32_t>) {
                if (!TryConvert<E>(key, member)) {
                    LogFailure(CommonHelper::Format_H("{0}는 {1}에 존재하지 않는 index입니다.", key, TypeNameOf<E>()));
                    return false;
                }
            } else if constexpr (std::same_as<Key, std::string> || std::same_as<Key, std::string_view>) {
                if (!TryConvert<E>(std::string_view(key), member)) {
                    LogFailure(CommonHelper::Format_H("{0}는 {1}에 존재하지 않는 element입니다.", key, TypeNameOf<E>()));
                    return false;
                }
            } else {
                LogFailure("key는 int 혹은 string만 지정해주세요");
                return false;
            }
            if (!toDic.emplace(member, value).second) {
                LogFailure(CommonHelper::Format_H("two keys convert to the same member {0} of {1}",
                                                  std::string(EnumName(member)), TypeNameOf<E>()));
                return false;
            }
        }
        return true;
    }

private:
    static void LogFailure(const std::string& message) { cb::log::Error("[TechUtility] " + message); }
};

}  // namespace cb::core
