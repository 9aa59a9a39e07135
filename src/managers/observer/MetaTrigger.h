#pragma once
// The moments outside or around battles that start and advance tutorials, with what their
// emitters attach, and the one-shot buffer that keeps some of them for a listener that comes up
// late (the tutorial starter drains it when it starts).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cb::managers {

// The value 11 is not used.
enum class MetaTrigger : int32_t {
    None = 0,
    FocusMaskClick = 1,       // the focus's click text (may be empty)
    ScreenTap = 2,            // nothing
    EnterRobby = 3,           // nothing (one-shot)
    EnterDungeon = 4,         // the lobby dungeon code
    ClearStage = 5,           // "campaign:last stage"
    EquipObtained = 6,        // the equipment code
    TutorialCompleted = 7,    // the tutorial id
    PlayerDying = 8,          // the chapter dungeon's code, or nothing
    OpenProceduralMap = 9,    // "deterministic id:node id"
    BootySelected = 10,       // the reward's code, or nothing
    LoadSceneCompleted = 12,  // the owning tutorial's code
    ManaExhaustedAfterCardUse = 13,  // ManaExhaustedAfterCardUsePayload
    CampaignRewardClaimed = 14,      // the claimed reward entry (one-shot)
    OutgameCurrencyObtained = 15,    // the currency code (one-shot)
    UnlockPresentationCompleted = 16,
    PlayerTurnStart = 17,
    AllyTurnStart = 18,
};

std::string_view ToString(MetaTrigger trigger);
std::optional<MetaTrigger> MetaTriggerFromName(std::string_view name);

struct ManaExhaustedAfterCardUsePayload {
    std::string DungeonCode;
    int32_t NodeId = -1;
    bool operator==(const ManaExhaustedAfterCardUsePayload&) const = default;
};

// What a meta trigger carries: nothing, a text, a number or the mana payload. Two payloads are
// equal when they hold the same alternative with equal values (texts by content; nothing equals
// only nothing).
using MetaPayload = std::variant<std::monostate, std::string, int64_t, ManaExhaustedAfterCardUsePayload>;

struct MetaTriggerEvent {
    MetaTrigger Type = MetaTrigger::None;
    MetaPayload Payload;
};

// The one-shot buffer: at most one entry per (trigger, equal payload), in first-buffered order.
class MetaTriggerBus {
public:
    using Handler = std::function<void(MetaTrigger, const MetaPayload&)>;

    void Buffer(MetaTrigger trigger, MetaPayload payload);
    // Hands every buffered entry to the handler in order and empties the buffer first, so what
    // the handler buffers stays for the next drain. No handler, or nothing buffered: nothing
    // happens (the entries stay without a handler).
    void Drain(const Handler& handler);
    void Clear() { buffer_.clear(); }
    size_t Count() const noexcept { return buffer_.size(); }

private:
    std::vector<MetaTriggerEvent> buffer_;
};

}  // namespace cb::managers
