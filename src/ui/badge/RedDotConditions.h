#pragma once
// Badge condition kinds over the daily mission and training records and the encyclopedia
// service. Each reads
// its sources afresh at every evaluation, is false when a record, the tables or a service it
// needs is missing, and calls its badge back on the change events of what it reads.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Subscription.h"
#include "profile/shop/ShopProdKind.h"
#include "tables/schema/SheetEnums.h"
#include "ui/badge/RedDotCondition.h"

namespace cb::ui {

// Holds the subscriptions a kind made, so that Unsubscribe drops exactly those.
class RecordWatchCondition : public RedDotCondition {
public:
    void Unsubscribe() override { subscriptions_.clear(); }

protected:
    void Hold(cb::Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }

private:
    std::vector<cb::Subscription> subscriptions_;
};

// A daily mission completed and not claimed (all of them, or the one code name).
class RedDotCdQuestClaim final : public RecordWatchCondition {
public:
    RedDotCdQuestClaim() = default;
    RedDotCdQuestClaim(bool all, std::string codeName) : all_(all), codeName_(std::move(codeName)) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    bool all_ = false;
    std::string codeName_;
};

// A daily or weekly mission milestone reached and not claimed (any, or the one Id).
class RedDotCdMilestoneClaim final : public RecordWatchCondition {
public:
    RedDotCdMilestoneClaim() = default;
    RedDotCdMilestoneClaim(bool all, int32_t milestoneId) : all_(all), milestoneId_(milestoneId) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    bool all_ = false;
    int32_t milestoneId_ = 0;
};

// A special-card encyclopedia milestone ready to claim (any, or one of the listed codes).
class RedDotCdEncyclopediaClaim final : public RecordWatchCondition {
public:
    RedDotCdEncyclopediaClaim() = default;
    explicit RedDotCdEncyclopediaClaim(std::vector<std::string> milestoneCodes)
        : milestoneCodes_(std::move(milestoneCodes)) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    std::vector<std::string> milestoneCodes_;
};

// The next training step exists and its "Coin" cost is affordable.
class RedDotCdTrainingUpgrade final : public RecordWatchCondition {
public:
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;
};

// A boss lobby dungeon with floors left and at least one of its entry currency held; a
// tower dungeon never lights.
class RedDotCdLobbyDungeonEntry final : public RecordWatchCondition {
public:
    RedDotCdLobbyDungeonEntry() = default;
    explicit RedDotCdLobbyDungeonEntry(std::string dungeonCode) : dungeonCode_(std::move(dungeonCode)) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    std::string dungeonCode_;
};

// Unread mail (the mail service) or unread notices (the notice service); false and no
// subscription while the service is not registered.
class RedDotCdMailUnread final : public RecordWatchCondition {
public:
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;
};

// A held subscription's day reward not claimed today (any subscription product, in table order,
// or the one product id). False while no subscription service is registered.
class RedDotCdSubscribeClaim final : public RecordWatchCondition {
public:
    RedDotCdSubscribeClaim() = default;
    RedDotCdSubscribeClaim(bool all, int32_t id) : all_(all), id_(id) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    bool all_ = false;
    int32_t id_ = 0;
};

class RedDotCdNotificationUnread final : public RecordWatchCondition {
public:
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;
};

// Some watched card can be unlocked (first copy obtained, still locked) or levelled up now
// (unlocked, a level-up count above 0 and at least that many spare copies). Watched: the
// deck's allowed cards (or its special cards), the allowed cards of one route (routeless cards
// count as None; special cards never), or a list of card codes in list order.
class RedDotCdCardGrowth final : public RecordWatchCondition {
public:
    enum class WatchScope : int32_t { Pool = 0, Route = 1, Cards = 2 };
    struct Settings {
        bool unlock = true;
        bool levelUp = true;
        WatchScope scope = WatchScope::Pool;
        bool special = false;
        cb::tables::CardRoute route = cb::tables::CardRoute::None;
        std::vector<std::string> cardCodes;
    };
    RedDotCdCardGrowth() = default;
    explicit RedDotCdCardGrowth(Settings settings) : settings_(std::move(settings)) {}
    bool IsPoolScope() const { return settings_.scope == WatchScope::Pool; }
    bool IsRouteScope() const { return settings_.scope == WatchScope::Route; }
    bool IsCardsScope() const { return settings_.scope == WatchScope::Cards; }
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    bool CanGrow(const std::string& code) const;
    Settings settings_;
};

// Some watched buddy can be unlocked (its unlock fragments are 0 or held), levelled up
// ("BondFragment" for the next level held) or ascended (below the max tier, the next tier's
// own fragments held). Watched: the listed code names, or every row of the buddy table
// (buddies never seen included).
class RedDotCdBuddyGrowth final : public RecordWatchCondition {
public:
    struct Settings {
        bool unlock = true;
        bool levelUp = true;
        bool ascend = true;
        std::vector<std::string> buddyCodes;
    };
    RedDotCdBuddyGrowth() = default;
    explicit RedDotCdBuddyGrowth(Settings settings) : settings_(std::move(settings)) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    Settings settings_;
};

// A growth fund reward row claimable on its free or its paid track: of one fund, or of all
// funds. The fund screen builds one per fund tab.
class RedDotCdFundClaim final : public RecordWatchCondition {
public:
    RedDotCdFundClaim() = default;
    explicit RedDotCdFundClaim(int32_t fundId) : fundId_(fundId) {}
    RedDotCdFundClaim(bool allFunds, int32_t fundId) : allFunds_(allFunds), fundId_(fundId) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    bool allFunds_ = false;
    int32_t fundId_ = 0;
};

// A guide quest task or step reward ready to claim.
class RedDotCdGuideQuestClaim final : public RecordWatchCondition {
public:
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;
};

// Some equipped item (of the listed code names, when listed) can level up (not at a promotion
// gate, not at the max level, the next level's scrolls held) or be promoted (at a gate, the
// promotion's scrolls held). An item that is not equipped never lights.
class RedDotCdEquipGrowth final : public RecordWatchCondition {
public:
    struct Settings {
        bool levelUp = true;
        bool promote = true;
        std::vector<std::string> equipCodes;
    };
    RedDotCdEquipGrowth() = default;
    explicit RedDotCdEquipGrowth(Settings settings) : settings_(std::move(settings)) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    Settings settings_;
};

// The platform supports account linking and no platform account is linked yet.
class RedDotCdAccountLink final : public RecordWatchCondition {
public:
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;
};

// A shop product paid with nothing or an ad, with a purchase limit not reached yet.
class RedDotCdShopProdClaim final : public RecordWatchCondition {
public:
    RedDotCdShopProdClaim() = default;
    RedDotCdShopProdClaim(profile::ShopProdKind kind, int32_t id) : kind_(kind), id_(id) {}
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    profile::ShopProdKind kind_ = profile::ShopProdKind::Reset;
    int32_t id_ = 0;
};

// Draws of one draw table left today: an ad draw, a free draw, or either. Used counts from an
// earlier day (by the game clock) count as 0. Watches one fixed code name.
class RedDotCdGachaDraw final : public RecordWatchCondition {
public:
    enum class GachaDrawKind : int32_t { Any = 0, Ad = 1, Free = 2 };
    RedDotCdGachaDraw() = default;
    RedDotCdGachaDraw(std::string gachaCode, GachaDrawKind kind) : gachaCode_(std::move(gachaCode)), kind_(kind) {}
    // The limit minus the used count, not below 0.
    static int32_t Remaining(int32_t limit, int32_t used) { return limit - used > 0 ? limit - used : 0; }
    bool Evaluate() override;
    void Subscribe(std::function<void()> notify) override;

private:
    std::string gachaCode_;
    GachaDrawKind kind_ = GachaDrawKind::Any;
};

}  // namespace cb::ui
