#pragma once
// The pointer event kinds a handler chain can be attached for. Trigger is never sent by the
// pointer: a button runs it when its release animation ends.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::ui {

enum class UIEvent : int32_t { Click = 0, PointDown = 1, PointUp = 2, Enter = 3, Exit = 4, Trigger = 5 };

std::string_view UIEventName(UIEvent kind);
std::optional<UIEvent> UIEventFromName(std::string_view name);

}  // namespace cb::ui
