#include "net/api/records/SpecRecords.h"

#include "core/lz4/LZ4SizePrefixedBlock.h"

namespace cb::net::api {

std::string SpecDataResponse::GetDataAsString() const {
    if (!Data) return {};
    return core::LZ4SizePrefixedBlock::DecompressToUtf8String(std::span<const uint8_t>(*Data));
}

}  // namespace cb::net::api
