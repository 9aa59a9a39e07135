/*
 * Brings a compressed payload into use: decompress, decode, build a table set, then publish it
 * with one pointer assignment. The steps before that work on locals, and both ways of failing end
 * in a log line and false.
 */
#include "tables/manager/SpecDataManager.h"

#include <exception>
#include <string>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"
#include "tables/schema/SpecGenerationInfo.h"
#include "tables/payload/SpecPayloadDecoder.h"

namespace cb::tables {

bool SpecDataManager::Load(int32_t version, std::span<const uint8_t> payload) { return Load(version, payload, {}); }

bool SpecDataManager::Load(int32_t version, std::span<const uint8_t> payload, const SpecExperiment& experiment) {
    try {
        const auto decoded = cb::core::LZ4SizePrefixedBlock::Decompress(payload);
        // An empty result counts as a failure, whatever its cause, so an empty payload does not
        // become an empty table set.
        if (decoded.empty()) {
            cb::log::Error("[SpecDataManager] 압축 해제 실패 - 입력 " + std::to_string(payload.size()) +
                           " bytes, 요청 version: " + std::to_string(version) +
                           ", 생성 SpecVersion: " + std::to_string(SpecGenerationInfo::SpecVersion) +
                           ", ClusterId: " + std::string(SpecGenerationInfo::ClusterId));
            return false;
        }
        auto tables = SpecTables::Build(SpecPayloadDecoder::Decode(decoded));
        // Build has returned by now, so the sink hears only of versions whose tables are in place.
        tables_ = std::move(tables);
        if (versions_ != nullptr) versions_->SetGame(version, experiment);
        return true;
    } catch (const std::exception& e) {
        // A column mismatch lands here after the decoder has logged its own "[SpecData]" error, so
        // that case leaves two error lines.
        cb::log::Error("[SpecDataManager] Spec 로드 실패 - 요청 version: " + std::to_string(version) +
                       ", 생성 SpecVersion: " + std::to_string(SpecGenerationInfo::SpecVersion) +
                       ", ClusterId: " + std::string(SpecGenerationInfo::ClusterId) + "\n" + e.what());
        return false;
    }
}

}  // namespace cb::tables
