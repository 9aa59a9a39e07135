#pragma once
// The player's stat records as the player's stats read them: every permanent bonus the records
// give (equipment, training, cards, buddies, the encyclopedia), each under its record's sub key.
// While a binding lives, the stats the composer builds carry them: the program binds them for a
// lobby visit, where the lobby's player data and its combat power read them.

#include <vector>

#include "domain/creature/PlayerStatComposer.h"

namespace cb::managers {
class UserDataManager;
}

namespace cb::app {

class UserStatRecords {
public:
    // The records' bonuses, in record order.
    static std::vector<domain::UserStatEntry> Entries(const managers::UserDataManager& records);

    // Binds the composer's player-data source to the records (which must outlive it); unbinds it
    // again when it ends.
    class Binding {
    public:
        explicit Binding(const managers::UserDataManager& records);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
    };
};

}  // namespace cb::app
