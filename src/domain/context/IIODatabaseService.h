#pragma once
// The configuration database as the domain reaches it: the configuration assets it loaded at
// start-up (and again whenever the content is reloaded), each none until it has loaded (or when
// its load failed). The asset types live with their owners (domain/config, domain/dungeon,
// profile/content); this port only names them.

#include <memory>

namespace cb::player {
class DungeonEntryConfig;
}

namespace cb::domain {

class MysteryGraphDatabase;
class GameBalanceSO;
class InGameLocationConfig;
class CreaturePrefabConfig;
class MapGenerationConfig;
class BgmConfig;
class EncounterPoolConfig;

class IIODatabaseService {
public:
    virtual ~IIODatabaseService() = default;
    // The list of every mystery event graph (loaded under "MysteryGraphDatabase"), or none.
    virtual std::shared_ptr<const ::cb::domain::MysteryGraphDatabase> MysteryGraphDatabase() const = 0;
    virtual const ::cb::domain::GameBalanceSO* GameBalance() const { return nullptr; }
    virtual const ::cb::domain::MapGenerationConfig* MapGenerationConfig() const { return nullptr; }
    virtual const ::cb::player::DungeonEntryConfig* DungeonEntryConfig() const { return nullptr; }
    virtual const ::cb::domain::BgmConfig* BgmConfig() const { return nullptr; }
    virtual const ::cb::domain::InGameLocationConfig* InGameLocationConfig() const { return nullptr; }
    virtual const ::cb::domain::CreaturePrefabConfig* CreaturePrefabConfig() const { return nullptr; }
    // The enemy groups of generated battle rooms.
    virtual const ::cb::domain::EncounterPoolConfig* EncounterPoolConfig() const { return nullptr; }
};

}  // namespace cb::domain
