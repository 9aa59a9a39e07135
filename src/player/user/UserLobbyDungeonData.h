/*
 * Declares the lobby dungeon record, its read-only interface and the class that owns the data. The
 * records sit in a deque and a map points into it by code, so the two must be changed together.
 */
#pragma once
// Lobby dungeons ("user_lobby_dungeon"): the one being played and, per lobby dungeon, the
// floors cleared and the highest stage of the current floor whose entry was already paid.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"

namespace cb::player {

struct LobbyDungeonRecord {
    std::string Code;
    int32_t ClearedFloor = 0;
    // Goes back to 0 whenever ClearedFloor advances.
    int32_t EverPaidStage = 0;
};

class IReadOnlyUserLobbyDungeonData {
public:
    virtual ~IReadOnlyUserLobbyDungeonData() = default;
    // The handler receives the code of the dungeon whose floor advanced.
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void(const std::string&)> h) = 0;
    virtual const std::string& ActiveCode() const = 0;
    virtual int32_t GetClearedFloor(std::string_view code) const = 0;
    virtual int32_t GetEverPaidStage(std::string_view code) const = 0;
};

class UserLobbyDungeonData final : public profile::UserRecord, public IReadOnlyUserLobbyDungeonData {
public:
    UserLobbyDungeonData() : profile::UserRecord(profile::UserDataKind::LobbyDungeon) {}

    std::string ToJson() const override;
    cb::Subscription SubscribeChanged(std::function<void(const std::string&)> h) override {
        return OnChanged.Subscribe(std::move(h));
    }
    const std::string& ActiveCode() const override { return activeCode_; }
    int32_t GetClearedFloor(std::string_view code) const override;
    int32_t GetEverPaidStage(std::string_view code) const override;

    // Gives null for an empty or unknown code. The pointer is valid until the records are cleared,
    // as ResetState does.
    const LobbyDungeonRecord* Get(std::string_view code) const;
    // Creating marks nothing; none for an empty code.
    LobbyDungeonRecord* GetOrCreate(std::string_view code);

    void Internal_SetActive(std::string code);
    void Internal_ClearActive();
    void Internal_AdvanceFloor(std::string_view code);
    void Internal_SetEverPaidStage(std::string_view code, int32_t stage);
    void Internal_MarkDirty() { MarkDirty(); }

    cb::Event<const std::string&> OnChanged;

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    std::string activeCode_;
    // A deque rather than a vector, because index_ holds the addresses of its elements and growth
    // at the end must not move them.
    std::deque<LobbyDungeonRecord> records_;
    // Non-owning pointers into records_, never saved; ReadState rebuilds them.
    std::unordered_map<std::string, LobbyDungeonRecord*> index_;
};

}  // namespace cb::player
