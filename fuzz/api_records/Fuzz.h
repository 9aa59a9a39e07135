#pragma once
// Any text read as one of the backend's answer records, under the default and the lenient
// contract. The read must end as a record or as the reader's failure (JsonReadError, or the
// envelope records' own EnvelopeFormatError), never crash; a record that was read must write
// JSON that reads back to the same text.
//
// Input: byte 0 picks the record, bit 0 of byte 1 the lenient contract, the rest the JSON text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/api/records/AuthRecords.h"
#include "net/api/records/ErrorRecords.h"
#include "net/api/records/LobbyRecords.h"
#include "net/api/records/PlayerDataRecords.h"
#include "net/api/records/PlayerRecords.h"
#include "net/api/records/RecordJson.h"
#include "net/api/records/ShopRecords.h"
#include "net/api/records/SocialRecords.h"
#include "net/api/records/SpecRecords.h"
#include "net/envelope/ResponseStatus.h"

namespace cb::fuzz::api_records {

template <class T>
void ReadAndWriteBack(std::string_view text) {
    T record;
    try {
        record = net::api::FromJsonText<T>(text);
    } catch (const net::JsonReadError&) {
        return;
    } catch (const net::EnvelopeFormatError&) {
        return;
    }
    const std::string written = net::api::ToJsonText(record);
    if (net::api::ToJsonText(net::api::FromJsonText<T>(written)) != written) std::abort();
    if constexpr (requires { record.GetDataAsString(); }) (void)record.GetDataAsString();
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    if (data[1] & 1U) {
        net::api::NetJsonLenientRequired::Install();
    } else {
        net::api::NetJsonLenientRequired::ResetForTesting();
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 12) {
        case 0:
            ReadAndWriteBack<net::api::CheckVersionResponse>(text);
            break;
        case 1:
            ReadAndWriteBack<net::api::AuthenticateResponse>(text);
            break;
        case 2:
            ReadAndWriteBack<net::api::UserInactiveResponse>(text);
            break;
        case 3:
            ReadAndWriteBack<net::api::ErrorResponseBody>(text);
            break;
        case 4:
            ReadAndWriteBack<net::api::PlayerGetResponse>(text);
            break;
        case 5:
            ReadAndWriteBack<net::api::PlayerListResponse>(text);
            break;
        case 6:
            ReadAndWriteBack<net::api::SpecDataResponse>(text);
            break;
        case 7:
            ReadAndWriteBack<net::api::SpecChunkListResponse>(text);
            break;
        case 8:
            ReadAndWriteBack<net::api::PlayerDataListResponse>(text);
            break;
        case 9:
            ReadAndWriteBack<net::api::ShopPurchaseResult>(text);
            break;
        case 10:
            ReadAndWriteBack<net::api::ShopPurchaseHistoryResponse>(text);
            break;
        default:
            ReadAndWriteBack<net::api::DiscoverFriendsResponse>(text);
            break;
    }
    return 0;
}

}  // namespace cb::fuzz::api_records
