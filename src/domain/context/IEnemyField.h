#pragma once
// The enemies of the current room as effects see them, and the chapter map the room belongs to
// (the run's map walker serves both).

#include <cstdint>
#include <vector>

namespace cb::domain {

class Campaign;
class Creature;
class ProceduralMapSession;

class IEnemyField {
public:
    virtual ~IEnemyField() = default;
    virtual std::vector<Creature*> AliveEnemies() const = 0;
    // Enemies alive once the damage already reserved by queued cards has landed.
    virtual std::vector<Creature*> ReserveAliveEnemies() const = 0;

    // The current chapter's map session; null without a map.
    virtual ProceduralMapSession* Session() const { return nullptr; }
    // The campaign of the run; null without one.
    virtual const ::cb::domain::Campaign* Campaign() const { return nullptr; }
    // The index of the current chapter in the campaign; -1 without one.
    virtual int32_t CampaignChapterIndex() const { return -1; }
    // Whether the run has somewhere to spend gold (the mystery pools leave gold events out of
    // runs that do not); a run uses gold unless its map walker says otherwise.
    virtual bool RunUsesGold() const { return true; }
};

}  // namespace cb::domain
