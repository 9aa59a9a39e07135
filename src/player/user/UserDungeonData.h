#pragma once
// Dungeon entries ("user_dungeon"): per dungeon code the entry counts (ever, today, this week)
// and the highest stage reached, plus the has-played and prologue-seen flags. Older saves are
// a plain item list {"Items":[...]} of entries. Today's and this week's counts read 0 once the
// day or week of the last entry has passed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <deque>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct DungeonEntryCountData {
    int32_t TotalCount = 0;
    int32_t TodayCount = 0;
    int32_t WeekCount = 0;
    // Unix seconds of the last entry; empty when never entered.
    std::string LastDate;
};

class UserDungeon {
public:
    UserDungeon() = default;
    explicit UserDungeon(std::string code) : code_(std::move(code)) {}

    const std::string& DungeonCodeName() const { return code_; }
    int32_t HighestStage() const { return highestStage_; }
    int32_t TotalCount() const { return counts_.TotalCount; }
    int32_t TodayCount() const;
    int32_t WeekCount() const;
    const DungeonEntryCountData& Counts() const { return counts_; }

    void Entry();
    void Undo();
    // Raises the highest stage, never lowers it.
    void SetHighestStage(int32_t stage);

private:
    friend class UserDungeonData;
    std::string code_;
    DungeonEntryCountData counts_;
    int32_t highestStage_ = 0;
};

class IReadOnlyUserDungeonData {
public:
    virtual ~IReadOnlyUserDungeonData() = default;
    [[nodiscard]] virtual cb::Subscription SubscribeDungeonEntry(std::function<void(const std::string&)> h) = 0;
    [[nodiscard]] virtual cb::Subscription SubscribeHighestStageChanged(
        std::function<void(const std::string&, int32_t)> h) = 0;
    virtual const std::deque<UserDungeon>& Datas() const = 0;
    virtual bool HasPlayed() const = 0;
    virtual bool PrologueSeen() const = 0;
    virtual int32_t GetTotalEntryCount(std::string_view code) const = 0;
    virtual int32_t GetTodayEntryCount(std::string_view code) const = 0;
    virtual int32_t GetWeekEntryCount(std::string_view code) const = 0;
    virtual int32_t GetHighestStage(std::string_view code) const = 0;
    // The campaign chapters the player has passed (read from the campaign record).
    virtual int32_t GetClearedChapterCount() const = 0;
};

class UserDungeonData final : public profile::UserRecord, public IReadOnlyUserDungeonData {
public:
    UserDungeonData() : profile::UserRecord(profile::UserDataKind::Dungeon) {}

    std::string ToJson() const override;
    cb::Subscription SubscribeDungeonEntry(std::function<void(const std::string&)> h) override {
        return OnDungeonEntry.Subscribe(std::move(h));
    }
    cb::Subscription SubscribeHighestStageChanged(std::function<void(const std::string&, int32_t)> h) override {
        return OnHighestStageChanged.Subscribe(std::move(h));
    }
    const std::deque<UserDungeon>& Datas() const override { return entries_; }
    bool HasPlayed() const override;
    bool PrologueSeen() const override { return prologueSeen_; }
    int32_t GetTotalEntryCount(std::string_view code) const override;
    int32_t GetTodayEntryCount(std::string_view code) const override;
    int32_t GetWeekEntryCount(std::string_view code) const override;
    int32_t GetHighestStage(std::string_view code) const override;
    int32_t GetClearedChapterCount() const override;

    const UserDungeon* Get(std::string_view code) const;
    UserDungeon* GetOrCreate(std::string_view code);

    void Internal_Entry(std::string_view code);
    void Internal_Undo(std::string_view code);
    // Raises the event with the highest stage even when it did not change.
    void Internal_UpdateHighestStage(std::string_view code, int32_t stage);
    void Internal_MarkPlayed();
    void Internal_MarkPrologueSeen();
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<const std::string&> OnDungeonEntry;
    cb::Event<const std::string&, int32_t> OnHighestStageChanged;

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    void Reindex();

    std::deque<UserDungeon> entries_;
    std::unordered_map<std::string, UserDungeon*> index_;
    bool hasPlayed_ = false;
    bool prologueSeen_ = false;
};

}  // namespace cb::player
