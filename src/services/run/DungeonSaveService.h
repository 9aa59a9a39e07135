#pragma once
// The run save: one text the map walker writes so that a run left in the middle can be resumed,
// kept unread in the dungeon progress record and saved with it. The application version given
// with a save is not stored.

#include "services/contracts/RunServices.h"

namespace cb::player {
class UserDungeonProgressData;
}

namespace cb::services {

class IServiceHost;

class DungeonSaveService final : public IDungeonSaveService {
public:
    DungeonSaveService(IServiceHost& host, player::UserDungeonProgressData& progress);

    Task<DungeonSaveSaveResponse> Save(DungeonSaveSaveRequest request) override;
    Task<DungeonSaveLoadResponse> Load(DungeonSaveLoadRequest request) override;
    Task<DungeonSaveDeleteResponse> Delete(DungeonSaveDeleteRequest request) override;
    Task<DungeonSaveExistsResponse> Exists(DungeonSaveExistsRequest request) override;
    Task<DungeonSaveMarkAdDoubleResponse> MarkAdDouble(DungeonSaveMarkAdDoubleRequest request) override;
    Task<ProceduralMapSaveResponse> SaveProceduralMap(ProceduralMapSaveRequest request) override;
    Task<ProceduralMapLoadResponse> LoadProceduralMap(ProceduralMapLoadRequest request) override;

private:
    template <class Response>
    Task<Response> StoreAsync(std::string jsonBlob);
    template <class Response>
    Response Read() const;

    IServiceHost& host_;
    player::UserDungeonProgressData& progress_;
};

}  // namespace cb::services
