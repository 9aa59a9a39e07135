/*
 * Keeps one run-save text in the dungeon progress record and answers save, load, delete and
 * existence requests from it. The dungeon save and the procedural map save share that one blob, so
 * storing either replaces what the other reads, and Delete removes it for both. StoreAsync and
 * Read are templates because the two pairs differ only in their response types. Requests first
 * yield through the host; changes are then written by SaveDirtyAsync, except for the discard in
 * LoadProceduralMap.
 */
#include "services/run/DungeonSaveService.h"

#include "player/user/UserDungeonProgressData.h"
#include "services/growth/IServiceHost.h"

namespace cb::services {

DungeonSaveService::DungeonSaveService(IServiceHost& host, player::UserDungeonProgressData& progress)
    : host_(host), progress_(progress) {}

template <class Response>
Task<Response> DungeonSaveService::StoreAsync(std::string jsonBlob) {
    // An empty blob is how the record says "no save", so an empty text is refused before it can
    // overwrite a stored run.
    if (jsonBlob.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "JsonBlob이 비어있습니다");
    progress_.Internal_SaveBlob(std::move(jsonBlob));
    co_await host_.SaveDirtyAsync();
    Response response;
    response.Succeed();
    co_return response;
}

template <class Response>
Response DungeonSaveService::Read() const {
    Response response;
    response.Succeed();
    const std::string& blob = progress_.Data().SaveBlob;
    // Having no save is still a success: callers must look at HasData, not at the result, to tell
    // the two apart.
    if (!blob.empty()) {
        response.JsonBlob = blob;
        response.HasData = true;
    }
    return response;
}

Task<DungeonSaveSaveResponse> DungeonSaveService::Save(DungeonSaveSaveRequest request) {
    co_await host_.YieldAsync();
    co_return co_await StoreAsync<DungeonSaveSaveResponse>(std::move(request.JsonBlob));
}

Task<ProceduralMapSaveResponse> DungeonSaveService::SaveProceduralMap(ProceduralMapSaveRequest request) {
    co_await host_.YieldAsync();
    co_return co_await StoreAsync<ProceduralMapSaveResponse>(std::move(request.JsonBlob));
}

Task<DungeonSaveLoadResponse> DungeonSaveService::Load(DungeonSaveLoadRequest) {
    co_await host_.YieldAsync();
    co_return Read<DungeonSaveLoadResponse>();
}

Task<ProceduralMapLoadResponse> DungeonSaveService::LoadProceduralMap(ProceduralMapLoadRequest) {
    co_await host_.YieldAsync();
    // A fresh restart makes this load answer success without a blob, even when one is stored. Load
    // and Exists do not look at the flag.
    if (progress_.Data().FreshRestart) {
        // The save is discarded; the change goes with the next save of the dirty records.
        progress_.Internal_ClearBlob();
        // Reset together with the blob; left set, it would also discard the next run's save on its
        // first load.
        progress_.Internal_SetFreshRestart(false);
        ProceduralMapLoadResponse response;
        response.Succeed();
        co_return response;
    }
    co_return Read<ProceduralMapLoadResponse>();
}

Task<DungeonSaveDeleteResponse> DungeonSaveService::Delete(DungeonSaveDeleteRequest) {
    co_await host_.YieldAsync();
    progress_.Internal_ClearBlob();
    co_await host_.SaveDirtyAsync();
    DungeonSaveDeleteResponse response;
    response.Succeed();
    co_return response;
}

Task<DungeonSaveExistsResponse> DungeonSaveService::Exists(DungeonSaveExistsRequest) {
    co_await host_.YieldAsync();
    DungeonSaveExistsResponse response;
    response.Succeed();
    response.HasData = !progress_.Data().SaveBlob.empty();
    co_return response;
}

Task<DungeonSaveMarkAdDoubleResponse> DungeonSaveService::MarkAdDouble(DungeonSaveMarkAdDoubleRequest) {
    co_await host_.YieldAsync();
    progress_.Internal_MarkAdDoubleTaken();
    co_await host_.SaveDirtyAsync();
    DungeonSaveMarkAdDoubleResponse response;
    response.Succeed();
    co_return response;
}

}  // namespace cb::services
