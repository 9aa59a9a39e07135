#pragma once
// Where a claimed quest is reported (analytics: the quest type and the row id), so the mission
// services stay free of the analytics client.

#include <string>
#include <string_view>

namespace cb::services {

class IQuestReporter {
public:
    virtual ~IQuestReporter() = default;
    virtual void SendQuestComplete(std::string_view type, const std::string& id) = 0;
};

}  // namespace cb::services
