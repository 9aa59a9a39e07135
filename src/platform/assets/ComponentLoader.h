#pragma once
// A component that loads one address when its object wakes and gives the asset back when the
// object is destroyed. Its load never raises: a failure is logged and leaves IsLoaded false. A
// load that finishes after the object is gone gives its reference back at once.

#include <memory>
#include <string>

#include "platform/assets/Handles.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"

namespace cb::platform::assets {

class Stowly;

class ComponentLoader final : public engine::Component {
public:
    static constexpr const char* Tag = "ComponentLoader";
    // Loads through stowly (none: Stowly::Current() when the object wakes).
    explicit ComponentLoader(std::string address = {}, Stowly* stowly = nullptr);
    ~ComponentLoader() override;

    const std::string& Address() const { return address_; }
    std::shared_ptr<const Asset> LoadedAsset() const;
    bool IsLoaded() const;
    HandleStatus Status() const;
    // Completes when the load has finished; at once when none was started.
    async::Task<void> WaitForLoad() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct State;
    static async::Task<void> Load(Stowly* stowly, std::string address, std::shared_ptr<State> state);
    std::string address_;
    Stowly* stowly_;
    std::shared_ptr<State> state_;
};

}  // namespace cb::platform::assets
