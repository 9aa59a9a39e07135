#pragma once
// Prints a battle's log lines to a command's output as the battle records them, each line under
// the turn it was recorded in ("turn N" headings), indented under what the command printed above
// it (a battle's heading, a run's room). A card's or an enemy's action line is rewritten while
// its hits land, so a line is printed once it is final: when a divider follows it (a divider
// closes the open action line), at a step of the run after the battle, or when the battle ends.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "domain/creature/IBattleLogService.h"
#include "platform/base/Subscription.h"

namespace cb::app {

class BattleLogPrinter {
public:
    // Headings at `indent`, lines two spaces deeper. `turn` gives the turn a line is recorded in.
    BattleLogPrinter(std::ostream& out, std::string indent, std::function<int32_t()> turn);
    // Follows the log's lines from now on (a log whose battle is reset starts a new battle).
    void Follow(domain::IBattleLogService& log);
    // A line of the command's own, printed after the lines recorded before it.
    void Note(std::string line);
    // Prints every line not printed yet: the battle ended (its lines stay until the next reset).
    void Flush();

private:
    struct Item {
        const domain::BattleLogEntry* Entry = nullptr;  // none: a note
        std::string Note;
        int32_t Turn = 0;
    };
    void Added(const domain::BattleLogEntry& entry);
    void Print(size_t count);

    std::ostream& out_;
    std::string indent_;
    std::function<int32_t()> turn_;
    const domain::IBattleLogService* log_ = nullptr;
    Subscription added_;
    std::vector<Item> pending_;
    size_t seen_ = 0;
    int32_t printedTurn_ = -1;
};

}  // namespace cb::app
