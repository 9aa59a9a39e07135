/*
 * Shows enemy actions as pooled icon-and-text markers and keeps their rows from covering one
 * another. Take hands out a free marker and Set binds it to a creature, which registers it in the
 * pool and subscribes to the creature's end; Release, or that end, undoes both. The order within a
 * frame matters: Follow writes a marker's absolute position, then LayOut measures the visible
 * markers by owner, has ProphesyOverlapDrop work out how far each row moves and adds that to the
 * positions. The pool's list of registered markers is the state both classes share.
 */
#include "ingame/scene/BehavioralProphesy.h"

#include <algorithm>
#include <limits>

#include "core/pool/IconSprite.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IEnemyAction.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

using platform::ui::Rect;
using platform::ui::RectTransform;

// With anchors and pivot at the centre, a position is the offset of the object's centre from its
// parent's centre; ScreenRect relies on this for the root.
void Place(platform::engine::GameObject& go, Vector2 position, Vector2 size) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

// ---- ProphesyOverlapDrop

void ProphesyOverlapDrop::Apply(std::span<Group> groups, std::optional<float> ceilingY, float screenHeight) {
    if (groups.empty()) return;
    // Moves the rectangle together with the recorded shift, so the overlap tests further down see
    // the row where the ceiling left it.
    const auto shift = [](Group& group, float dy) {
        group.Shift += dy;
        group.Rect.y += dy;
    };
    if (ceilingY)
        for (Group& group : groups) {
            // A row with its top at 1030 under a ceiling of 1000 moves by -30; a row already below
            // the ceiling stays.
            const float overflow = group.Rect.yMax() - *ceilingY;
            if (overflow > 0) shift(group, -overflow);
        }
    if (groups.size() != 3) return;
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        const float ca = a.Rect.x + a.Rect.width * 0.5f, cb = b.Rect.x + b.Rect.width * 0.5f;
        if (ca != cb) return ca < cb;
        return a.OwnerOrder < b.OwnerOrder;
    });
    Group& middle = groups[1];
    // The gap scales with the screen: at a height of 1080 it is 12 * 1080 / 2160 = 6 pixels.
    const float gap = Gap * screenHeight / 2160.0f;
    // Infinity stands for "no neighbour overlaps". With overlapped neighbours' bottoms at 500 and
    // 480 and a gap of 12 the limit is 468, so a middle row with its top at 520 moves by -52.
    float limit = std::numeric_limits<float>::infinity();
    if (Overlaps(middle.Rect, groups[0].Rect)) limit = groups[0].Rect.yMin() - gap;
    if (Overlaps(middle.Rect, groups[2].Rect)) limit = std::min(limit, groups[2].Rect.yMin() - gap);
    if (limit == std::numeric_limits<float>::infinity()) return;
    const float top = middle.Rect.yMax();
    if (top > limit) shift(middle, limit - top);
}

// ---- BehavioralProphesy

std::string BehavioralProphesy::ShrinkSymbols(std::string_view text) {
    std::string out;
    // One pair of size tags adds 17 characters, so a text with a single run of symbols fits
    // without growing.
    out.reserve(text.size() + 24);
    const auto plain = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // A tag passes as it is.
            const size_t close = text.find('>', i);
            // A "<" that is never closed takes the rest of the text with it, unchanged.
            const size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (plain(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        // The character here is neither plain nor "<", so the run holds at least one and the outer
        // loop always moves on. "12x2" becomes "12<size=60%>x</size>2". The bytes of a multi-byte
        // UTF-8 character match none of the stops, so such a character is never split.
        const size_t start = i;
        while (i < text.size() && !plain(text[i]) && text[i] != '<') ++i;
        out += "<size=60%>";
        out.append(text.substr(start, i - start));
        out += "</size>";
    }
    return out;
}

std::string BehavioralProphesy::IconAddress(std::string_view atlasAddress, std::string_view name) {
    // ShowIcon reads the empty address as "no icon" and hides the image.
    if (atlasAddress.empty() || name.empty()) return {};
    std::string address(atlasAddress);
    address += '/';
    address += name;
    return address;
}

Vector2 BehavioralProphesy::SlotPosition(Vector2 anchor, int32_t slotIndex, int32_t slotCount) {
    // A count below one is taken as one. Three slots stand at -84, 0 and +84 from the anchor, two
    // at -42 and +42.
    const int32_t count = std::max(slotCount, 1);
    return {anchor.x + SlotSpacing * (static_cast<float>(slotIndex) - static_cast<float>(count - 1) * 0.5f), anchor.y};
}

BehavioralProphesy::BehavioralProphesy(BehavioralProphesyPool& pool, platform::engine::World& world, platform::engine::GameObject& parent)
    : pool_(pool) {
    root_ = &world.CreateGameObject("BehavioralProphesy", &parent);
    Place(*root_, {0.0f, 0.0f}, {Size, Size});
    platform::engine::GameObject& icon = world.CreateGameObject("Icon", root_);
    // The offset of (76 - 64) / 2 = 6 puts the icon's top edge on the top edge of the marker's
    // square.
    Place(icon, {0.0f, (Size - IconSize) * 0.5f}, {IconSize, IconSize});
    icon_ = &icon.AddComponent<platform::ui::Image>();
    icon_->SetPreserveAspect(true);
    // The icon is the tap target; a tap opens the action's description.
    button_ = &icon.AddComponent<ui::UIButton>();
    // The handler keeps this marker's address. The pool holds its markers through unique_ptr, so
    // growth of its vector does not move them.
    button_->AddClickEvent(ui::UIBase::MakeHandler([this](platform::ui::PointerEventData&) { OnClickProphesy(); }));
    platform::engine::GameObject& value = world.CreateGameObject("Count", root_);
    Place(value, {0.0f, -Size * 0.5f + 4.0f}, {Size + 40.0f, 40.0f});
    value_ = &value.AddComponent<platform::ui::Label>();
    value_->SetFontSize(32.0f);
    value_->SetBold(true);
    value_->SetOutlineWidth(3.0f);
    value_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    value_->SetWrapping(false);
    // Hidden until the first Set turns it on.
    root_->SetActive(false);
}

void BehavioralProphesy::Set(domain::Creature& creature, domain::IEnemyAction& behavior, int stackIndex, int total) {
    // Rebinding a marker in use drops the old registration and subscriptions first. Register then
    // appends it at the end of the list, so it does not keep the place it had for its former
    // owner.
    if (inUse_ && owner_) OnDes();
    inUse_ = true;
    owner_ = &creature;
    behavior_ = &behavior;
    slotIndex_ = stackIndex;
    slotCount_ = std::max(total, 1);
    pool_.Register(*this);
    // Reads behavior_, so it must come after the assignment above.
    ShowIcon(creature);
    value_->SetText(ShrinkSymbols(behavior.GetDisplayScript(creature, creature.Context())));
    deathWatch_ = creature.OnDeath.Subscribe([this](domain::Creature&) { OnCreatureDeath(); });
    destroyWatch_ = creature.OnDestroy.Subscribe([this](domain::Creature&) { OnCreatureDeath(); });
    // Also undoes a SetVisible(false) left over from the previous action.
    if (!root_->ActiveSelf()) root_->SetActive(true);
}

void BehavioralProphesy::ShowIcon(const domain::Creature& creature) {
    const core::IconSpritePtr icon = behavior_->GetIcon(creature.Context());
    const std::string address = icon ? IconAddress(icon->AtlasAddress(), icon->Name()) : std::string();
    icon_->SetSprite(platform::ui::Sprite{address, {IconSize, IconSize}});
    // Without an icon the image would be a plain square: it stays hidden.
    if (icon_->GetGameObject().ActiveSelf() == address.empty()) icon_->GetGameObject().SetActive(!address.empty());
    icon_->SetColor(platform::ui::Color::White());
}

void BehavioralProphesy::OnClickProphesy() {
    if (!inUse_ || !owner_ || !behavior_) return;
    if (pool_.onTap_) pool_.onTap_(*this);
}

// One token serves the whole pool: releasing this marker does not cancel it, the pool's destructor
// does.
platform::async::CancellationToken BehavioralProphesy::Lifetime() const { return pool_.Lifetime(); }

// Death and destruction both lead here; whichever comes second finds no owner and does nothing.
void BehavioralProphesy::OnCreatureDeath() {
    if (!owner_) return;
    Release();
}

// Leaves inUse_ and the object's visibility alone, because Set also runs this on a marker that
// stays in use.
void BehavioralProphesy::OnDes() {
    pool_.Unregister(*this);
    deathWatch_.Dispose();
    destroyWatch_.Dispose();
    owner_ = nullptr;
    behavior_ = nullptr;
}

void BehavioralProphesy::Release() {
    if (!inUse_) return;
    OnDes();
    inUse_ = false;
    root_->SetActive(false);
}

// Hiding is not releasing: the marker stays registered and bound, but LayOut skips it when
// measuring.
void BehavioralProphesy::SetVisible(bool visible) {
    if (!inUse_) return;
    if (root_->ActiveSelf() != visible) root_->SetActive(visible);
}

// Sets the position from the anchor alone, which wipes out the shift of the last layout pass.
// Without this step before each LayOut the shifts would add up from frame to frame.
void BehavioralProphesy::Follow(Vector2 anchor) {
    RectTransform& rect = RectTransform::Of(*root_);
    const Vector2 at = SlotPosition(anchor, slotIndex_, slotCount_);
    if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
}

void BehavioralProphesy::Shift(float dy) {
    if (dy == 0.0f) return;
    RectTransform& rect = RectTransform::Of(*root_);
    const Vector2 at = rect.AnchoredPosition();
    rect.SetAnchoredPosition({at.x, at.y + dy});
}

// Measures the 76 by 76 square only. The value label's box reaches 16 below it and 20 past either
// side, and is not counted.
platform::ui::Rect BehavioralProphesy::ScreenRect() const {
    const Vector2 at = RectTransform::Of(*root_).AnchoredPosition();
    return {at.x - Size * 0.5f, at.y - Size * 0.5f, Size, Size};
}

// ---- BehavioralProphesyPool

BehavioralProphesyPool::BehavioralProphesyPool(platform::engine::World& world, platform::engine::GameObject& parent)
    : world_(world), parent_(parent) {
    markers_.reserve(16);
    registered_.reserve(16);
    groups_.reserve(8);
    groupOwners_.reserve(8);
}

BehavioralProphesyPool::~BehavioralProphesyPool() {
    // Cancels first, while the markers still exist.
    lifetime_.Cancel();
    // The markers' subscriptions end with them; nothing is registered any more.
    registered_.clear();
}

// Does not mark the marker as taken; Set does. Two calls with no Set between them return the same
// marker.
BehavioralProphesy& BehavioralProphesyPool::Take() {
    for (const auto& marker : markers_)
        if (!marker->inUse_) return *marker;
    markers_.push_back(std::make_unique<BehavioralProphesy>(*this, world_, parent_));
    return *markers_.back();
}

void BehavioralProphesyPool::Warm(size_t count) {
    while (markers_.size() < count) markers_.push_back(std::make_unique<BehavioralProphesy>(*this, world_, parent_));
}

void BehavioralProphesyPool::Register(BehavioralProphesy& marker) {
    // A marker is listed at most once, so LayOut never shifts it twice in a pass.
    if (std::find(registered_.begin(), registered_.end(), &marker) == registered_.end()) registered_.push_back(&marker);
}

void BehavioralProphesyPool::Unregister(BehavioralProphesy& marker) {
    const auto it = std::find(registered_.begin(), registered_.end(), &marker);
    // Erasing keeps the order of the remaining markers, and with it the order of the rows.
    if (it != registered_.end()) registered_.erase(it);
}

size_t BehavioralProphesyPool::InUse() const {
    size_t count = 0;
    for (const auto& marker : markers_) count += marker->inUse_ ? 1 : 0;
    return count;
}

void BehavioralProphesyPool::LayOut(std::optional<float> ceilingY, float screenHeight, std::span<domain::Creature* const> field) {
    // The two lists grow together: entry i of groupOwners_ owns the row created with Index i.
    groups_.clear();
    groupOwners_.clear();
    // One row per owner, in the order of their first marker; hidden markers take no room.
    for (const BehavioralProphesy* marker : registered_) {
        if (!marker->owner_ || !marker->root_->ActiveSelf()) continue;
        const Rect rect = marker->ScreenRect();
        const auto known = std::find(groupOwners_.begin(), groupOwners_.end(), marker->owner_);
        if (known == groupOwners_.end()) {
            // An owner not found in the field gets the field's size as its order and so sorts last
            // among rows with the same centre.
            const auto place = std::find(field.begin(), field.end(), marker->owner_);
            groups_.push_back({static_cast<int32_t>(place - field.begin()), static_cast<int32_t>(groupOwners_.size()), rect, 0.0f});
            groupOwners_.push_back(marker->owner_);
            continue;
        }
        // Widens the owner's row to take in this marker: squares spanning 420 to 496 and 504 to
        // 580 give one row from 420 to 580.
        Rect& row = groups_[static_cast<size_t>(known - groupOwners_.begin())].Rect;
        const float xMin = std::min(row.xMin(), rect.xMin()), yMin = std::min(row.yMin(), rect.yMin());
        const float xMax = std::max(row.xMax(), rect.xMax()), yMax = std::max(row.yMax(), rect.yMax());
        row = {xMin, yMin, xMax - xMin, yMax - yMin};
    }
    if (groups_.empty()) return;
    ProphesyOverlapDrop::Apply(groups_, ceilingY, screenHeight);
    for (const ProphesyOverlapDrop::Group& group : groups_) {
        if (group.Shift == 0.0f) continue;
        // Apply may have reordered groups_, so the owner is looked up by the carried Index, not by
        // the position in the list.
        const domain::Creature* owner = groupOwners_[static_cast<size_t>(group.Index)];
        for (BehavioralProphesy* marker : registered_)
            if (marker->owner_ == owner) marker->Shift(group.Shift);
    }
}

}  // namespace cb::ingame
