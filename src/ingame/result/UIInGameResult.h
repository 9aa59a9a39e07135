#pragma once
// The run summary: the rooms each chapter went through (one row of room marks per chapter), the
// relics held and the deck (one line per distinct card with its count), each section under a
// one-line summary, then the run's rewards; above them the run's gold. The sections fade and
// slide in one after another; the leave button works once they stand.
//
// It reads the run as it ended (the result's chapter routes and rewards, the run data's relics,
// deck and special cards) and decides nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "domain/dungeon/RoomType.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "run/rooms/RunSeams.h"

namespace cb::domain {
class Card;
class Relics;
}  // namespace cb::domain
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {
namespace detail {
class ResultButton;
}  // namespace detail

class UIInGameResult final : public platform::engine::Component {
public:
    static constexpr const char* Key = "UIInGameResult";
    static constexpr int32_t SortingOrder = 66;
    static constexpr const char* TitleKey = "Code.Result.Summary";
    static constexpr const char* GoldKey = "Code.Result.Gold";
    static constexpr const char* LeaveKey = "Code.Result.Leave";
    static constexpr const char* GoldCode = "Gold";

    // Layout figures.
    static constexpr float SectionGap = 20.0f;
    static constexpr float MapRouteSlotHeight = 100.0f;
    static constexpr float MapRouteSlotSpacing = 5.0f;
    static constexpr float RelicSlotHeight = 80.0f;
    static constexpr int32_t RelicColumns = 5;
    static constexpr float RelicSlotSpacing = 5.0f;
    static constexpr float CardSlotHeight = 40.0f;
    static constexpr int32_t CardColumns = 2;
    static constexpr float CardSlotSpacing = 5.0f;
    static constexpr float SummaryLineHeight = 60.0f;
    // The entrance.
    static constexpr float FadeDuration = 0.35f;
    static constexpr float YOffset = 60.0f;
    static constexpr float Stagger = 0.15f;

    // What the summary shows of the run.
    struct RunView {
        int64_t Gold = 0;
        std::vector<run::ChapterRoute> Routes;
        std::vector<const domain::Relics*> Relics;
        std::vector<const domain::Card*> Deck;
        std::vector<const domain::Card*> SpecialCards;
        std::vector<text::ObtainableItem> Rewards;
    };
    struct CardCount {
        const domain::Card* Card = nullptr;
        int32_t Count = 0;
    };
    // The vertical places (the anchored heights) of the sections below the routes.
    struct SectionPlaces {
        float Relics = 0.0f;
        float Cards = 0.0f;
        float Rewards = 0.0f;
    };

    static UIInGameResult& Create(platform::engine::World& world);

    // The deck, then the special cards, one entry per card code (the first card of a code is
    // the entry's), in order of first appearance.
    static std::vector<CardCount> MergeCardCounts(const std::vector<const domain::Card*>& deck,
                                                  const std::vector<const domain::Card*>& specialCards);
    // "Code.Result.Routes" with the number of rooms and, per room kind other than Start in order
    // of first appearance, the count followed by the kind's name.
    static std::string BuildRouteOrgText(const std::vector<std::vector<domain::RoomType>>& routes);
    static std::string BuildRelicOrgText(const std::vector<const domain::Relics*>& relics);
    static std::string BuildCardOrgText(const std::vector<const domain::Card*>& deck, const std::vector<const domain::Card*>& specialCards);
    static std::string RoomTypeName(domain::RoomType type);
    // Rows of `columns` items: rows x rowHeight + (rows - 1) x rowGap; 0 without items.
    static float CalcSlotHeight(int32_t count, int32_t columns, float rowHeight, float rowGap);
    static SectionPlaces RepositionSections(float mapTop, int32_t chapters, int32_t relics, int32_t cardEntries);

    // Fills the summary, plays the entrance and completes when the person leaves.
    platform::async::Task<void> ShowAsync(RunView view, platform::async::CancellationToken ct);
    void OnClickLeave();

    bool Shown() const;
    bool LeaveInteractable() const;
    bool EntranceDone() const { return entranceDone_; }
    std::string RouteSummary() const;
    std::string RelicSummary() const;
    std::string CardSummary() const;
    std::string GoldText() const;
    // The chapter rows' names, and each row's room marks.
    std::vector<std::string> ChapterNames() const;
    std::vector<std::string> CardLines() const;
    platform::engine::GameObject* LeaveButton() const;
    float SectionAlpha(size_t section) const;

private:
    void Update() override;
    void Build();
    void Clear();

    platform::async::CancellationToken lifetime_;
    bool left_ = false;
    bool entranceDone_ = true;
    float entranceClock_ = 0.0f;
    float targets_[3] = {0, 0, 0};

    platform::ui::Label* gold_ = nullptr;
    platform::engine::GameObject* sections_[3] = {nullptr, nullptr, nullptr};
    platform::ui::CanvasGroup* groups_[3] = {nullptr, nullptr, nullptr};
    platform::ui::Label* summaries_[3] = {nullptr, nullptr, nullptr};
    platform::engine::GameObject* containers_[3] = {nullptr, nullptr, nullptr};
    platform::engine::GameObject* rewardsRoot_ = nullptr;
    platform::ui::Label* rewards_ = nullptr;
    std::vector<platform::ui::Label*> chapterNames_;
    std::vector<platform::ui::Label*> cardLines_;
    detail::ResultButton* leave_ = nullptr;
};

}  // namespace cb::ingame
