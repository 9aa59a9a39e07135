/*
 * Draws what belongs above the creatures' cards: a row of intent markers for an enemy and the
 * floating texts of hits and heals. Within a frame, ShowIntents claims and places the rows and the
 * callbacks made by Watch queue texts; EndFrame comes last, drops unclaimed rows, lays out the
 * markers and shows the queue. Rows only borrow their markers from the pool, so a marker's owner
 * is compared with the row's before the marker is used.
 */
#include "ingame/scene/StageOverlay.h"

#include <algorithm>

#include "domain/creature/Creature.h"
#include "domain/creature/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {
namespace {

// The overlay's units are reference pixels: the rows' gap is given at this screen height.
constexpr float kReferenceHeight = 2160.0f;

}  // namespace

StageOverlay::StageOverlay(platform::engine::World& world, platform::engine::GameObject& creaturesCanvas) {
    root_ = &world.CreateGameObject("StageOverlay", &creaturesCanvas);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(*root_);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    platform::ui::Canvas& canvas = root_->AddComponent<platform::ui::Canvas>();
    canvas.SetOverrideSorting(true);
    const platform::ui::Canvas* below = creaturesCanvas.GetComponent<platform::ui::Canvas>();
    canvas.SetSortingLayer(below ? below->SortingLayer() : 0);
    // One order above the creatures' canvas on the same layer, so at order 5 the overlay gets 6.
    // With no canvas there it falls back to layer 0, order 1.
    canvas.SetSortingOrder((below ? below->SortingOrder() : 0) + 1);
    markers_ = std::make_unique<BehavioralProphesyPool>(world, *root_);
    floats_ = std::make_unique<DamageFloatingPool>(world, *root_);
    rows_.reserve(8);
    for (size_t i = 0; i < 8; ++i) rows_.emplace_back().markers.reserve(4);
}

// The markers' subscriptions end with them. The objects are left alone: the overlay goes with
// its scene, whose objects may be going too.
StageOverlay::~StageOverlay() = default;

void StageOverlay::SetFloatingMotions(std::shared_ptr<const platform::anim::AnimatorController> motions) {
    floats_->SetMotions(std::move(motions));
}

void StageOverlay::SetPalette(std::optional<DamageFloatingPaletteSO> palette) { floats_->SetPalette(std::move(palette)); }

// The callback holds this overlay and the card by address, so the returned subscription must end
// before either of them goes. Once pending_ is full, further texts of that frame are dropped.
Subscription StageOverlay::Watch(const domain::Creature& creature, platform::engine::GameObject& card) {
    platform::engine::GameObject* at = &card;
    return creature.OnFloatingText.Subscribe([this, at](domain::Creature&, domain::FloatingText text, int32_t value, domain::DamageKind kind) {
        // Shown at the frame's end, from the card's place then: the battle's call is not kept.
        if (pendingCount_ < pending_.size()) pending_[pendingCount_++] = Pending{at, text, value, kind};
    });
}

// A marker that has passed to another owner is left alone and merely forgotten here. The row's
// owner must still be set at this point, which is why EndFrame clears it afterwards.
void StageOverlay::ReleaseRow(IntentRow& row) {
    for (BehavioralProphesy* marker : row.markers)
        if (marker->Owner() == row.owner) marker->Release();
    row.markers.clear();
}

void StageOverlay::ShowIntents(domain::Creature& enemy, Vector2 anchor) {
    const domain::Enemy* asEnemy = enemy.AsEnemy();
    if (!asEnemy) return;
    IntentRow* row = nullptr;
    for (IntentRow& r : rows_)
        if (r.owner == &enemy) {
            row = &r;
            break;
        }
    bool fresh = false;
    // A free row is taken only after the whole list was searched for the enemy's own; otherwise
    // one enemy could end up with two rows.
    if (!row) {
        for (IntentRow& r : rows_)
            if (!r.owner) {
                row = &r;
                break;
            }
        if (!row) row = &rows_.emplace_back();
        row->owner = &enemy;
        row->markers.clear();
        fresh = true;
    }
    row->seen = true;
    const std::vector<domain::IEnemyAction*>& shown = asEnemy->ShownIntents();
    size_t held = 0;
    // Counts the markers that are still this enemy's. If one of two was released elsewhere, held
    // is 1 against a row of 2, and the row is rebuilt even though the token is the same.
    for (const BehavioralProphesy* marker : row->markers) held += marker->Owner() == &enemy ? 1 : 0;
    // A new display, or markers that left with a death the enemy came back from.
    if (fresh || row->token != asEnemy->ProphesyToken() || held != row->markers.size() || held != shown.size()) {
        ReleaseRow(*row);
        row->token = asEnemy->ProphesyToken();
        const int total = static_cast<int>(shown.size());
        for (int i = 0; i < total; ++i) {
            domain::IEnemyAction* action = shown[static_cast<size_t>(i)];
            if (!action) continue;
            BehavioralProphesy& marker = markers_->Take();
            // The index and total come from the full list, skipped entries included: with the
            // middle one of three null, the others are set as 0 of 3 and 2 of 3.
            marker.Set(enemy, *action, i, total);
            row->markers.push_back(&marker);
        }
    }
    for (BehavioralProphesy* marker : row->markers)
        if (marker->Owner() == &enemy) marker->Follow(anchor);
}

// The card is a plain pointer stored when the text was queued, so it must still exist when the
// frame ends.
void StageOverlay::Show(const Pending& pending) {
    DamageFloating& floating = floats_->Take(platform::ui::RectTransform::Of(*pending.card).AnchoredPosition());
    floating.SetScale(1.0f);
    switch (pending.text) {
        case domain::FloatingText::Damage: floating.SetDamage(pending.value, pending.kind); break;
        case domain::FloatingText::CriticalDamage: floating.SetCriticalDamage(pending.value, pending.kind); break;
        case domain::FloatingText::Heal: floating.SetHeal(pending.value); break;
        case domain::FloatingText::Miss: floating.SetMiss(); break;
        case domain::FloatingText::HitFail: floating.SetHitFail(); break;
        case domain::FloatingText::Immune: floating.SetImmune(); break;
    }
}

void StageOverlay::EndFrame(float seconds, std::span<domain::Creature* const> field) {
    for (IntentRow& row : rows_) {
        if (row.owner && !row.seen) {
            ReleaseRow(row);
            row.owner = nullptr;
        }
        // Cleared for the next frame: a row that ShowIntents does not mark again by then is given
        // up. Its slot stays in rows_ with a null owner for another enemy to take.
        row.seen = false;
    }
    markers_->LayOut(ceiling_, kReferenceHeight, field);
    // Running texts age before the queued ones are added, so a new text does not lose this frame's
    // seconds from its time on show.
    floats_->Tick(seconds);
    for (size_t i = 0; i < pendingCount_; ++i) Show(pending_[i]);
    pendingCount_ = 0;
}

// Writes at most out.size() markers and returns how many were written; a span that is too small
// cuts the list short, and a creature without a row gives 0.
size_t StageOverlay::MarkersOf(const domain::Creature& creature, std::span<const BehavioralProphesy*> out) const {
    size_t count = 0;
    for (const IntentRow& row : rows_) {
        if (row.owner != &creature) continue;
        for (const BehavioralProphesy* marker : row.markers)
            if (marker->Owner() == &creature && count < out.size()) out[count++] = marker;
    }
    return count;
}

}  // namespace cb::ingame
