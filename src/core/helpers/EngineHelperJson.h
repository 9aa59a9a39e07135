#pragma once
// The JSON forms of EngineHelper's logging. A record is written through its nlohmann to_json.

#include <string>
#include <vector>

#include "core/common/CommonHelperJson.h"
#include "core/helpers/EngineHelper.h"

namespace cb::core::EngineHelper {

// One message: each item as JSON text, joined by line feeds (empty for an empty list).
template <class T>
void Log_H(const std::vector<T>& list) {
    std::string message;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) message += '\n';
        message += CommonHelper::SerializeObject(list[i]);
    }
    log::Info(message);
}

// The value as JSON text in the log's highlight colour, at information level.
template <class T>
void SerializeL(const T& message) {
    log::Info("<color=#006AFF>" + CommonHelper::SerializeObject(message) + "</color>");
}

}  // namespace cb::core::EngineHelper
