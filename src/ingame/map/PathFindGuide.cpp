/*
 * Builds the map legend and turns taps on its entries into calls of one handler.
 * PathFindGuide::Build creates the slots, and only then can Initialize give them the handler,
 * since it walks the existing slots. A tap passes the slot's room type to the handler and changes
 * no colour itself; the plates change when ShowHighlighted is called.
 */
#include "ingame/map/PathFindGuide.h"

#include <string>

#include "core/common/EnumTraits.h"
#include "domain/dungeon/RoomIconConfig.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

constexpr platform::ui::Color kSlotPlate{0.16f, 0.18f, 0.24f, 1.0f};
constexpr platform::ui::Color kSlotPlateLit{0.50f, 0.40f, 0.16f, 1.0f};
constexpr float kSlotIcon = 84.0f;
constexpr float kSlotGap = 10.0f;

// The default covers Normal and every type without a case of its own, matching the fallback to
// Normal in the map preview.
const char* NameKey(domain::RoomType type) {
    switch (type) {
        case domain::RoomType::Elite: return "Code.Room.Elite";
        case domain::RoomType::Boss: return "Code.Room.Boss";
        case domain::RoomType::Mystery: return "Code.Room.Mystery";
        case domain::RoomType::Rest: return "Code.Room.Rest";
        case domain::RoomType::Shop: return "Code.Room.Shop";
        case domain::RoomType::Treasure: return "Code.Room.Treasure";
        default: return "Code.Room.Normal";
    }
}

}  // namespace

// Meant to run once per slot, as each call adds another plate, icon and name. The plate sits on
// the slot's own object, the one that implements the click handler.
void PathFindGuideSlot::Build(domain::RoomType type, const domain::RoomIconConfig* config) {
    roomType_ = type;
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& self = GetGameObject();
    platform::ui::RectTransform::Of(self).SetSizeDelta({Width, Height});
    plate_ = &self.AddComponent<platform::ui::Image>();
    plate_->SetColor(kSlotPlate);

    platform::engine::GameObject& icon = world.CreateGameObject("Icon", &self);
    auto& iconRect = platform::ui::RectTransform::Of(icon);
    iconRect.SetSizeDelta({kSlotIcon, kSlotIcon});
    iconRect.SetAnchoredPosition({0, 22});
    auto& image = icon.AddComponent<platform::ui::Image>();
    // The icon ignores raycasts so that it does not take the tap from the plate beneath it.
    image.SetRaycastTarget(false);
    const domain::RoomIconSet* icons = config ? config->GetIcons(type) : nullptr;
    // The legend uses the sprite of the Current state. If there is none, the image is made
    // transparent, because an image without a sprite would show as a plain block, as the plate
    // does.
    const auto bright = icons ? icons->GetByState(domain::PathIconState::Current) : std::nullopt;
    if (bright) image.SetSprite(platform::ui::Sprite{*bright, {kSlotIcon, kSlotIcon}});
    else image.SetColor(platform::ui::Color::Clear());

    platform::engine::GameObject& label = world.CreateGameObject("Name", &self);
    auto& labelRect = platform::ui::RectTransform::Of(label);
    labelRect.SetSizeDelta({Width, 40});
    labelRect.SetAnchoredPosition({0, -56});
    name_ = &label.AddComponent<platform::ui::Label>();
    name_->SetFontSize(26);
    name_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    name_->SetText(text::Localize(NameKey(type)));
}

// The flag is kept even before Build has made the plate, but Build paints the unlit colour
// regardless of it.
void PathFindGuideSlot::SetLit(bool lit) {
    lit_ = lit;
    if (plate_) plate_->SetColor(lit ? kSlotPlateLit : kSlotPlate);
}

void PathFindGuideSlot::OnPointerClick(platform::ui::PointerEventData&) { OnClick(); }

void PathFindGuideSlot::OnClick() {
    // Calling an empty std::function throws, so a tap before Initialize is ignored.
    if (onClick_) onClick_(roomType_);
}

void PathFindGuide::Build(const domain::RoomIconConfig* config) {
    // A second call keeps the existing row, and its configuration is ignored.
    if (!slots_.empty()) return;
    platform::engine::World& world = GetWorld();
    constexpr float count = static_cast<float>(std::size(Types));
    const float step = PathFindGuideSlot::Width + kSlotGap;
    // Starts half the row's span to the left: 7 entries with a step of 140 + 10 = 150 run from
    // -450 to 450.
    float x = -(count - 1.0f) * step * 0.5f;
    for (domain::RoomType type : Types) {
        platform::engine::GameObject& go = world.CreateGameObject("Slot_" + std::string(core::EnumName(type)), &GetGameObject());
        platform::ui::RectTransform::Of(go).SetAnchoredPosition({x, 0});
        auto& slot = go.AddComponent<PathFindGuideSlot>();
        slot.Build(type, config);
        slots_.push_back(&slot);
        x += step;
    }
}

// Each slot stores its own copy of the handler, so whatever the handler captures must stay valid
// while the slots can be tapped.
void PathFindGuide::Initialize(const PathFindGuideSlot::Handler& handler) {
    for (PathFindGuideSlot* slot : slots_) slot->Initialize(handler);
}

void PathFindGuide::ShowHighlighted(std::optional<domain::RoomType> type) {
    // The test for a value comes before the dereference; with none, every slot is set unlit.
    for (PathFindGuideSlot* slot : slots_) slot->SetLit(type && *type == slot->RoomType());
}

}  // namespace cb::ingame
