#pragma once
// The configuration database as the domain reaches it: the configuration assets it loaded at
// start-up (and again whenever the content is reloaded), each none until it has loaded.

#include <memory>

namespace cb::domain {

class MysteryGraphDatabase;

class IIODatabaseService {
public:
    virtual ~IIODatabaseService() = default;
    // The list of every mystery event graph (loaded under "MysteryGraphDatabase"), or none.
    virtual std::shared_ptr<const ::cb::domain::MysteryGraphDatabase> MysteryGraphDatabase() const = 0;
};

}  // namespace cb::domain
