#pragma once
// One row of a description stack: a card (shown by a card bubble) or an icon, a title and a
// description (shown by a text bubble).

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Graphic.h"

namespace cb::domain {
class Card;
}

namespace cb::ui {

struct SpeachRow {
    std::shared_ptr<const domain::Card> Card;
    std::optional<platform::ui::Sprite> Icon;
    std::string Title;
    std::string Desc;

    SpeachRow() = default;
    SpeachRow(std::optional<platform::ui::Sprite> icon, std::string title, std::string desc)
        : Icon(std::move(icon)), Title(std::move(title)), Desc(std::move(desc)) {}
    static SpeachRow ForCard(std::shared_ptr<const domain::Card> card) {
        SpeachRow row;
        row.Card = std::move(card);
        return row;
    }

    bool IsCard() const { return Card != nullptr; }
    bool IsEmpty() const { return !Card && Title.empty() && Desc.empty(); }
};

}  // namespace cb::ui
