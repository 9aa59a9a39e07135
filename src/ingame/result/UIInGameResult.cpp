/*
 * Builds the run summary's fixed parts once, then refills them for each showing and waits for the
 * person to leave. ShowAsync clears the old rows, lays out the new ones, sets the start of the
 * entrance and activates the screen. Update plays the entrance and unlocks the leave button, whose
 * tap sets left_, the flag that ends ShowAsync's wait. The arrays of groups, summaries,
 * containers, sections and targets share one index: 0 routes, 1 relics, 2 cards. The static
 * helpers turn run data into texts and heights without touching the screen.
 */
#include "ingame/result/UIInGameResult.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/common/EnumTraits.h"
#include "domain/card/Card.h"
#include "domain/relic/Relics.h"
#include "ingame/result/ResultParts.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using detail::ResultButton;
using platform::engine::GameObject;
using platform::ui::Color;

constexpr Color kSummaryBackdrop{0.04f, 0.05f, 0.08f, 1.0f};
constexpr Color kSummaryPlate{0.13f, 0.14f, 0.20f, 1.0f};
constexpr Color kSummaryLine{1.0f, 0.86f, 0.62f, 1.0f};
constexpr Color kLeavePlate{0.30f, 0.24f, 0.12f, 1.0f};
// Rows and grids are placed from the centre of this width, so their left edge is at -490.
constexpr float kSectionWidth = 980.0f;
// A distance down from the top edge. It is negated where it becomes an anchored position, since y
// grows upwards.
constexpr float kMapTop = 430.0f;

// One colour per room kind, so a row of marks reads at a glance.
Color RoomColor(domain::RoomType type) {
    switch (type) {
        case domain::RoomType::Normal: return {0.30f, 0.36f, 0.48f, 1};
        case domain::RoomType::Elite: return {0.52f, 0.30f, 0.56f, 1};
        case domain::RoomType::Boss: return {0.66f, 0.20f, 0.20f, 1};
        case domain::RoomType::Mystery: return {0.22f, 0.46f, 0.52f, 1};
        case domain::RoomType::Rest: return {0.24f, 0.50f, 0.30f, 1};
        case domain::RoomType::Shop: return {0.58f, 0.46f, 0.18f, 1};
        case domain::RoomType::Treasure: return {0.70f, 0.58f, 0.16f, 1};
        // Start has no colour of its own and takes this grey, as does a kind not listed above.
        default: return {0.30f, 0.30f, 0.34f, 1};
    }
}

// The short mark of a room kind inside its coloured square.
std::string RoomMark(domain::RoomType type) {
    switch (type) {
        case domain::RoomType::Normal: return text::Localize("Code.Result.RoomMark.Normal");
        case domain::RoomType::Elite: return text::Localize("Code.Result.RoomMark.Elite");
        case domain::RoomType::Boss: return text::Localize("Code.Result.RoomMark.Boss");
        case domain::RoomType::Mystery: return text::Localize("Code.Result.RoomMark.Mystery");
        case domain::RoomType::Rest: return text::Localize("Code.Result.RoomMark.Rest");
        case domain::RoomType::Shop: return text::Localize("Code.Result.RoomMark.Shop");
        case domain::RoomType::Treasure: return text::Localize("Code.Result.RoomMark.Treasure");
        // With no mark the room shows as a plain coloured square.
        default: return std::string();
    }
}

std::string CategoryName(tables::CardCategory category) {
    switch (category) {
        case tables::CardCategory::Normal: return text::Localize("Code.CardCategory.Normal");
        case tables::CardCategory::Curse: return text::Localize("Code.CardCategory.Curse");
        case tables::CardCategory::Special: return text::Localize("Code.CardCategory.Special");
        case tables::CardCategory::Rare: return text::Localize("Code.CardCategory.Rare");
        case tables::CardCategory::Hero: return text::Localize("Code.CardCategory.Hero");
        case tables::CardCategory::Event: return text::Localize("Code.CardCategory.Event");
        // A category without a name shows its number, so its cards still appear in the counts.
        default: return std::to_string(static_cast<int32_t>(category));
    }
}

// Items counted per key in order of first appearance, joined as "<count><name>" with spaces.
template <class Key>
std::string JoinCounts(const std::vector<std::pair<Key, int32_t>>& counts, const std::function<std::string(Key)>& name) {
    std::string joined;
    for (const auto& [key, count] : counts) {
        if (!joined.empty()) joined += ' ';
        // The count and the name are joined without a space, as in "3Normal 1Boss"; the space only
        // parts the entries.
        joined += std::to_string(count) + name(key);
    }
    return joined;
}

// Adds one to the key's count, or appends the key with a count of 1. The linear search over a
// vector keeps the order of first appearance, which a sorted map would lose.
template <class Key>
void CountInto(std::vector<std::pair<Key, int32_t>>& counts, Key key) {
    for (auto& entry : counts)
        if (entry.first == key) {
            ++entry.second;
            return;
        }
    counts.emplace_back(key, 1);
}

}  // namespace

// Build runs before the screen is handed out, because ShowAsync and the readers use its labels
// without checking for null. The canvas stays hidden until ShowAsync.
UIInGameResult& UIInGameResult::Create(platform::engine::World& world) {
    GameObject& go = detail::ResultCanvas(world, Key, SortingOrder, kSummaryBackdrop);
    auto& screen = go.AddComponent<UIInGameResult>();
    screen.Build();
    return screen;
}

// Cards are the same entry when their code names match, whichever list they come from. A deck of
// A, B, A with a special card B gives A 2, B 2, in order of first appearance. The first card found
// stands for its entry, and null cards are skipped.
std::vector<UIInGameResult::CardCount> UIInGameResult::MergeCardCounts(const std::vector<const domain::Card*>& deck,
                                                                       const std::vector<const domain::Card*>& specialCards) {
    std::vector<CardCount> entries;
    // Holds indices into entries and not pointers, since the vector may move its elements as it
    // grows.
    std::map<std::string, size_t, std::less<>> at;
    auto add = [&](const domain::Card* card) {
        if (!card) return;
        const std::string code(std::string_view(card->CodeName()));
        const auto found = at.find(code);
        if (found != at.end()) {
            ++entries[found->second].Count;
            return;
        }
        // The size before the push is the index the new entry will get, so this line must come
        // first.
        at.emplace(code, entries.size());
        entries.push_back({card, 1});
    };
    for (const domain::Card* card : deck) add(card);
    for (const domain::Card* card : specialCards) add(card);
    return entries;
}

std::string UIInGameResult::RoomTypeName(domain::RoomType type) {
    switch (type) {
        case domain::RoomType::Normal: return text::Localize("Code.Room.Normal");
        case domain::RoomType::Elite: return text::Localize("Code.Room.Elite");
        case domain::RoomType::Boss: return text::Localize("Code.Room.Boss");
        case domain::RoomType::Mystery: return text::Localize("Code.Room.Mystery");
        case domain::RoomType::Rest: return text::Localize("Code.Room.Rest");
        case domain::RoomType::Shop: return text::Localize("Code.Room.Shop");
        case domain::RoomType::Treasure: return text::Localize("Code.Room.Treasure");
        default: return std::string(core::EnumName(type));
    }
}

// Counts rooms by kind over all chapters together. The total includes Start rooms while the list
// leaves them out: Start, Normal, Normal, Boss gives a total of 4 with two Normal and one Boss
// listed.
std::string UIInGameResult::BuildRouteOrgText(const std::vector<std::vector<domain::RoomType>>& routes) {
    std::vector<std::pair<domain::RoomType, int32_t>> counts;
    int32_t total = 0;
    for (const auto& route : routes)
        for (domain::RoomType type : route) {
            ++total;
            CountInto(counts, type);
        }
    std::vector<std::pair<domain::RoomType, int32_t>> shown;
    for (const auto& entry : counts)
        if (entry.first != domain::RoomType::Start) shown.push_back(entry);
    const std::string joined = JoinCounts<domain::RoomType>(shown, [](domain::RoomType t) { return RoomTypeName(t); });
    return text::LocalizeFormat("Code.Result.Routes", total, joined);
}

// Null relics are neither counted nor named. Relics are not merged: one held twice is counted and
// named twice.
std::string UIInGameResult::BuildRelicOrgText(const std::vector<const domain::Relics*>& relics) {
    std::string joined;
    int32_t count = 0;
    for (const domain::Relics* relic : relics) {
        if (!relic) continue;
        ++count;
        if (!joined.empty()) joined += ' ';
        joined += relic->DisplayName();
    }
    return text::LocalizeFormat("Code.Result.Relics", count, joined);
}

// Groups by category and not by card, with the deck and the special cards taken as one list. Each
// copy counts, so the total is the number of cards, while the rows below come from MergeCardCounts
// and hold one line per distinct card.
std::string UIInGameResult::BuildCardOrgText(const std::vector<const domain::Card*>& deck, const std::vector<const domain::Card*>& specialCards) {
    std::vector<std::pair<tables::CardCategory, int32_t>> counts;
    int32_t total = 0;
    for (const auto* list : {&deck, &specialCards})
        for (const domain::Card* card : *list) {
            if (!card) continue;
            ++total;
            CountInto(counts, card->CardCategory());
        }
    const std::string joined = JoinCounts<tables::CardCategory>(counts, [](tables::CardCategory c) { return CategoryName(c); });
    return text::LocalizeFormat("Code.Result.Cards", total, joined);
}

// The height of a grid with rows rounded up and gaps only between rows. Seven slots in 3 columns,
// 50 high with a gap of 10, need 3 rows: 150 + 20 = 170. An empty grid takes no height.
float UIInGameResult::CalcSlotHeight(int32_t count, int32_t columns, float rowHeight, float rowGap) {
    if (count <= 0) return 0.0f;
    // At least one column, so the division below never divides by zero.
    const int32_t perRow = std::max(1, columns);
    const int32_t rows = (count + perRow - 1) / perRow;
    return static_cast<float>(rows) * rowHeight + static_cast<float>(std::max(0, rows - 1)) * rowGap;
}

// Works out the top of each section from the one above: its summary line, its slots, then a gap.
// Positions go down from mapTop, so they become more negative. The counts must match the rows
// ShowAsync lays out, or sections overlap or drift apart.
UIInGameResult::SectionPlaces UIInGameResult::RepositionSections(float mapTop, int32_t chapters, int32_t relics, int32_t cardEntries) {
    SectionPlaces places;
    // The spacing counts only between chapters: one chapter adds none. With no chapters the
    // spacing term is negative, and the max keeps the block at 0.
    const float chapterBlock =
        std::max(0.0f, MapRouteSlotHeight * static_cast<float>(chapters) + MapRouteSlotSpacing * static_cast<float>(chapters - 1));
    places.Relics = mapTop - SummaryLineHeight - chapterBlock - SectionGap;
    places.Cards = places.Relics - SummaryLineHeight - CalcSlotHeight(relics, RelicColumns, RelicSlotHeight, RelicSlotSpacing) - SectionGap;
    places.Rewards = places.Cards - SummaryLineHeight - CalcSlotHeight(cardEntries, CardColumns, CardSlotHeight, CardSlotSpacing) - SectionGap;
    return places;
}

void UIInGameResult::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();

    GameObject& title = core::UiChild(world, self, "Title");
    core::PlaceTopCentre(title, {detail::kResultScreenWidth, 140}, 0, 250);
    platform::ui::Label& titleLabel = core::MakeUiLabel(world, title, {detail::kResultScreenWidth, 140}, {0, 0}, 72);
    titleLabel.SetBold(true);
    titleLabel.SetColor(kSummaryLine);
    titleLabel.SetText(text::Localize(TitleKey));

    GameObject& gold = core::UiChild(world, self, "Gold");
    core::PlaceTopCentre(gold, {kSectionWidth, 70}, 0, 360);
    gold_ = &core::MakeUiLabel(world, gold, {kSectionWidth, 70}, {0, 0}, 40, platform::ui::TextAnchor::MiddleRight);

    // This order fixes the meaning of the index 0 to 2 that ShowAsync, Update and the readers use.
    const char* names[3] = {"Routes", "Relics", "Cards"};
    for (size_t i = 0; i < 3; ++i) {
        GameObject& root = core::UiChild(world, self, names[i]);
        auto& rect = platform::ui::RectTransform::Of(root);
        rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // With anchor and pivot both on the top edge, the anchored y is where the section's top
        // lies, which is the value RepositionSections returns.
        rect.SetPivot({0.5f, 1.0f});
        rect.SetSizeDelta({kSectionWidth, SummaryLineHeight});
        groups_[i] = &root.AddComponent<platform::ui::CanvasGroup>();
        summaries_[i] = &core::MakeUiLabel(world, root, {kSectionWidth, SummaryLineHeight}, {0, 0}, 36,
                                             platform::ui::TextAnchor::MiddleLeft);
        summaries_[i]->SetColor(kSummaryLine);
        GameObject& container = core::UiChild(world, root, "Slots");
        auto& containerRect = platform::ui::RectTransform::Of(container);
        containerRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        containerRect.SetPivot({0.5f, 1.0f});
        // The height stays 10 however many rows are added. The room a section takes comes from
        // RepositionSections and not from this size.
        containerRect.SetSizeDelta({kSectionWidth, 10});
        containerRect.SetAnchoredPosition({0, -SummaryLineHeight});
        containers_[i] = &container;
        sections_[i] = &root;
    }
    // The rewards line has no CanvasGroup and no place in the arrays, so it takes no part in the
    // entrance and stands at its final place from the start.
    rewardsRoot_ = &core::UiChild(world, self, "Rewards");
    auto& rewardsRect = platform::ui::RectTransform::Of(*rewardsRoot_);
    rewardsRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rewardsRect.SetPivot({0.5f, 1.0f});
    rewardsRect.SetSizeDelta({kSectionWidth, 70});
    rewards_ = &core::MakeUiLabel(world, *rewardsRoot_, {kSectionWidth, 70}, {0, 0}, 36, platform::ui::TextAnchor::MiddleLeft);

    // The callback holds a bare pointer to the screen; the button is a child of the screen's own
    // object.
    leave_ = &ResultButton::Make(world, self, "Leave", {480, 140}, kLeavePlate, text::Localize(LeaveKey), [this] { OnClickLeave(); });
    core::PlaceBottomCentre(leave_->GetGameObject(), {480, 140}, 0, 300);
}

// Empties the three containers for a new showing. The summary labels, the gold and the rewards
// line stay, as ShowAsync overwrites their texts.
void UIInGameResult::Clear() {
    platform::engine::World& world = GetWorld();
    for (GameObject* container : containers_) {
        std::vector<GameObject*> children;
        // The children are gathered first, so the loop that destroys them does not depend on the
        // container's child list staying as it is.
        for (int i = 0; i < container->ChildCount(); ++i) children.push_back(container->Child(i));
        // Destroyed at the frame's end: hidden now, so the new rows never share a picture with them.
        for (GameObject* child : children) {
            child->SetActive(false);
            world.Destroy(*child);
        }
    }
    // These labels belong to the rows just given up for destruction, so keeping the pointers would
    // leave them dangling.
    chapterNames_.clear();
    cardLines_.clear();
}

platform::async::Task<void> UIInGameResult::ShowAsync(RunView view, platform::async::CancellationToken ct) {
    lifetime_ = ct;
    // Must be reset before the wait: a value left over from an earlier showing would end this one
    // at once.
    left_ = false;
    Clear();
    platform::engine::World& world = GetWorld();
    gold_->SetText(text::LocalizeFormat(GoldKey, view.Gold));

    std::vector<std::vector<domain::RoomType>> routes;
    for (const run::ChapterRoute& chapter : view.Routes) routes.push_back(chapter.Rooms);
    // Also the source of the card section's height below, so rows and height agree.
    const std::vector<CardCount> cards = MergeCardCounts(view.Deck, view.SpecialCards);
    summaries_[0]->SetText(BuildRouteOrgText(routes));
    summaries_[1]->SetText(BuildRelicOrgText(view.Relics));
    summaries_[2]->SetText(BuildCardOrgText(view.Deck, view.SpecialCards));

    // The routes: one row per chapter, its name, then a mark per room.
    constexpr float nameWidth = 240.0f;
    for (size_t c = 0; c < view.Routes.size(); ++c) {
        GameObject& row = core::UiChild(world, *containers_[0], "ChapterRoute");
        core::PlaceTopCentre(row, {kSectionWidth, MapRouteSlotHeight}, 0,
                               MapRouteSlotHeight * 0.5f + (MapRouteSlotHeight + MapRouteSlotSpacing) * static_cast<float>(c));
        row.AddComponent<platform::ui::Image>().SetColor(kSummaryPlate);
        platform::ui::Label& name = core::MakeUiLabel(world, row, {nameWidth - 20, MapRouteSlotHeight - 10},
                                                        {-kSectionWidth * 0.5f + nameWidth * 0.5f, 0}, 30, platform::ui::TextAnchor::MiddleLeft);
        name.SetText(view.Routes[c].Name);
        chapterNames_.push_back(&name);
        const auto& rooms = view.Routes[c].Rooms;
        const float space = kSectionWidth - nameWidth - 20.0f;
        // Marks shrink to fit the row. The space is 980 - 240 - 20 = 720: with 8 rooms 720 / 8 - 6
        // = 84 is capped at 70, with 12 rooms each mark is 54. The check for no rooms avoids
        // dividing by zero.
        const float mark = rooms.empty() ? 0.0f : std::min(70.0f, space / static_cast<float>(rooms.size()) - 6.0f);
        for (size_t r = 0; r < rooms.size(); ++r) {
            GameObject& room = core::UiChild(world, row, "Room");
            auto& rect = platform::ui::RectTransform::Of(room);
            rect.SetSizeDelta({mark, mark});
            // The first mark starts where the name column ends. At a mark of 70 the first centre
            // is -490 + 240 + 35 = -215 and the next is 76 further right.
            rect.SetAnchoredPosition({-kSectionWidth * 0.5f + nameWidth + mark * 0.5f + (mark + 6.0f) * static_cast<float>(r), 0});
            room.AddComponent<platform::ui::Image>().SetColor(RoomColor(rooms[r]));
            // The text size follows the mark but stops at 16: a mark of 54 gives 21.6, one of 40
            // or less gives 16.
            core::MakeUiLabel(world, room, {mark, mark}, {0, 0}, std::max(16.0f, mark * 0.4f)).SetText(RoomMark(rooms[r]));
        }
    }
    // The relics: a grid of name plates.
    const float relicWidth = (kSectionWidth - RelicSlotSpacing * (RelicColumns - 1)) / RelicColumns;
    for (size_t i = 0; i < view.Relics.size(); ++i) {
        // A null relic leaves its cell empty, since i still moves on. The section's height is
        // taken from the same full list.
        if (!view.Relics[i]) continue;
        GameObject& slot = core::UiChild(world, *containers_[1], "Relic");
        const auto col = static_cast<float>(i % RelicColumns);
        const auto rowIndex = static_cast<float>(i / RelicColumns);
        // Columns are measured from the section's left edge to the cell's centre, hence the half
        // width added to -490.
        core::PlaceTopCentre(slot, {relicWidth, RelicSlotHeight}, -kSectionWidth * 0.5f + relicWidth * 0.5f + col * (relicWidth + RelicSlotSpacing),
                               RelicSlotHeight * 0.5f + rowIndex * (RelicSlotHeight + RelicSlotSpacing));
        slot.AddComponent<platform::ui::Image>().SetColor(kSummaryPlate);
        platform::ui::Label& label = core::MakeUiLabel(world, slot, {relicWidth - 10, RelicSlotHeight - 10}, {0, 0}, 24);
        label.SetWrapping(true);
        label.SetText(view.Relics[i]->DisplayName());
    }
    // The deck: one line per distinct card.
    const float cardWidth = (kSectionWidth - 10.0f * (CardColumns - 1)) / CardColumns;
    for (size_t i = 0; i < cards.size(); ++i) {
        GameObject& slot = core::UiChild(world, *containers_[2], "Card");
        const auto col = static_cast<float>(i % CardColumns);
        const auto rowIndex = static_cast<float>(i / CardColumns);
        // The gap between columns is the same 10 that cardWidth allowed for; CardSlotSpacing
        // applies only between rows.
        core::PlaceTopCentre(slot, {cardWidth, CardSlotHeight}, -kSectionWidth * 0.5f + cardWidth * 0.5f + col * (cardWidth + 10.0f),
                               CardSlotHeight * 0.5f + rowIndex * (CardSlotHeight + CardSlotSpacing));
        platform::ui::Label& label = core::MakeUiLabel(world, slot, {cardWidth - 10, CardSlotHeight}, {0, 0}, 28, platform::ui::TextAnchor::MiddleLeft);
        // Card needs no null check here, because MergeCardCounts never makes an entry from a null
        // card.
        label.SetText(text::LocalizeFormat("Code.Result.CardCount", cards[i].Count, cards[i].Card->DisplayName()));
        cardLines_.push_back(&label);
    }
    // The rewards, on one line.
    std::string rewardLine;
    for (const text::ObtainableItem& item : view.Rewards) {
        if (!rewardLine.empty()) rewardLine += "  ";
        // Shows the item's code and not a display name, as "A x5  B x2" for two items.
        rewardLine += item.Code() + " x" + std::to_string(item.Value());
    }
    // With no rewards the text is set empty, which also wipes the line of an earlier showing.
    rewards_->SetText(rewardLine.empty() ? std::string() : text::LocalizeFormat("Code.Result.SummaryRewards", rewardLine));

    const SectionPlaces places = RepositionSections(-kMapTop, static_cast<int32_t>(view.Routes.size()), static_cast<int32_t>(view.Relics.size()),
                                                    static_cast<int32_t>(cards.size()));
    // The final places are kept for Update, which moves each section from YOffset below up to its
    // target.
    targets_[0] = -kMapTop;
    targets_[1] = places.Relics;
    targets_[2] = places.Cards;
    platform::ui::RectTransform::Of(*rewardsRoot_).SetAnchoredPosition({0, places.Rewards});
    // The entrance: each section starts below its place, transparent (Update plays it).
    for (size_t i = 0; i < 3; ++i) {
        groups_[i]->SetAlpha(0.0f);
        platform::ui::RectTransform::Of(*sections_[i]).SetAnchoredPosition({0, targets_[i] - YOffset});
    }
    // Restarts the entrance. Until entranceDone_ is cleared, Update returns at once and the
    // sections would stay transparent.
    entranceClock_ = 0.0f;
    entranceDone_ = false;
    // Locked until Update finishes the entrance, so a tap carried over from the screen before
    // cannot leave at once.
    leave_->SetInteractable(false);
    // Activated only after the texts, rows and start positions are set, so a half-filled screen is
    // never shown.
    GetGameObject().SetActive(true);
    // Hides the screen when this scope ends, whether the wait finishes or throws.
    struct Close {
        UIInGameResult& screen;
        ~Close() { screen.GetGameObject().SetActive(false); }
    } close{*this};
    // The condition reads left_ through the screen's pointer, so the screen must outlive the wait.
    co_await platform::async::WaitUntil([this] { return left_; }, ct);
}

// Plays the entrance from one clock for all three sections, then does nothing until ShowAsync
// restarts it.
void UIInGameResult::Update() {
    if (entranceDone_) return;
    // Unscaled time keeps the entrance running at the same speed when the game's time scale is
    // changed or zero.
    entranceClock_ += GetWorld().Time().UnscaledDeltaTime;
    bool done = true;
    for (size_t i = 0; i < 3; ++i) {
        // Section i starts i times Stagger late. The clamp holds it at 0 until then and at 1 once
        // its fade is over, so the whole entrance lasts 2 * Stagger + FadeDuration.
        const float t = std::clamp((entranceClock_ - Stagger * static_cast<float>(i)) / FadeDuration, 0.0f, 1.0f);
        // Cubic ease-out.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        groups_[i]->SetAlpha(eased);
        // Halfway through, t = 0.5 gives eased = 0.875, so only an eighth of YOffset is left to
        // climb. At t = 1 the section sits exactly on its target.
        platform::ui::RectTransform::Of(*sections_[i]).SetAnchoredPosition({0, targets_[i] - YOffset * (1.0f - eased)});
        // One unfinished section keeps the entrance going; the last to start is the one that ends
        // it.
        if (t < 1.0f) done = false;
    }
    if (done) {
        entranceDone_ = true;
        leave_->SetInteractable(true);
    }
}

// Only records the choice; hiding the screen is left to ShowAsync as its wait ends. A tap during
// the entrance or after the first accepted one is ignored.
void UIInGameResult::OnClickLeave() {
    if (!leave_->Interactable() || left_) return;
    leave_->SetInteractable(false);
    left_ = true;
}

// Follows the object's own active flag, which ShowAsync sets and its scope guard clears.
bool UIInGameResult::Shown() const { return GetGameObject().ActiveSelf(); }
bool UIInGameResult::LeaveInteractable() const { return leave_->Interactable(); }
std::string UIInGameResult::RouteSummary() const { return summaries_[0]->Text(); }
std::string UIInGameResult::RelicSummary() const { return summaries_[1]->Text(); }
std::string UIInGameResult::CardSummary() const { return summaries_[2]->Text(); }
std::string UIInGameResult::GoldText() const { return gold_->Text(); }
// The names as shown, one per chapter row in route order. Clear empties the list, so between
// showings it still holds the last run's rows.
std::vector<std::string> UIInGameResult::ChapterNames() const {
    std::vector<std::string> names;
    for (const platform::ui::Label* label : chapterNames_) names.push_back(label->Text());
    return names;
}
std::vector<std::string> UIInGameResult::CardLines() const {
    std::vector<std::string> lines;
    for (const platform::ui::Label* label : cardLines_) lines.push_back(label->Text());
    return lines;
}
GameObject* UIInGameResult::LeaveButton() const { return &leave_->GetGameObject(); }
// An index outside the three sections reads as fully transparent instead of reaching past the
// array.
float UIInGameResult::SectionAlpha(size_t section) const { return section < 3 ? groups_[section]->Alpha() : 0.0f; }

}  // namespace cb::ingame
