#pragma once
// The asset system under the facade: the content catalog of a content folder and the loads of
// its entries, with a reference count per address. Each load takes one reference; the asset
// stays loaded while any reference is held, and the last release unloads it (an object template
// is destroyed). A load finishes in the frame after it was started, so its operation reports
// Loading until then.
//
// Locators: the catalog counts as the one resource locator; it is there once Initialize has
// read content_catalog.json (or SetCatalog gave one).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/async/Task.h"
#include "platform/base/Result.h"
#include "platform/engine/Ref.h"

namespace cb::platform::device {
class IScreen;
}

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine

namespace cb::platform::assets {

enum class HandleStatus : int32_t { None = 0, Loading = 1, Succeeded = 2, Failed = 3 };

std::string_view HandleStatusName(HandleStatus status);

class AssetSystem;

// One load: its status, progress and error, and the asset once it succeeded. Holds one
// reference of the asset system until released (once).
class LoadOperation {
public:
    HandleStatus Status() const { return status_; }
    float Progress() const { return status_ == HandleStatus::Loading || status_ == HandleStatus::None ? 0.0f : 1.0f; }
    const std::string& Error() const { return error_; }
    const std::string& Key() const { return key_; }
    const std::shared_ptr<const Asset>& Value() const { return asset_; }
    bool IsValid() const { return !released_; }
    // Gives the reference back (the first call only).
    void Release();
    // A load that failed without reaching the asset system.
    static std::shared_ptr<LoadOperation> Failed(std::string key, std::string error);

private:
    friend class AssetSystem;
    std::weak_ptr<AssetSystem*> system_;
    std::string key_;
    HandleStatus status_ = HandleStatus::Loading;
    std::string error_;
    std::shared_ptr<const Asset> asset_;
    bool holdsReference_ = false;
    bool released_ = false;
};

class AssetSystem {
public:
    static constexpr std::string_view CatalogFile = "content_catalog.json";

    // Templates are built in world (the current one when none) under a hidden, inactive holder.
    explicit AssetSystem(std::filesystem::path contentRoot, engine::World* world = nullptr, device::IScreen* screen = nullptr);
    ~AssetSystem();
    AssetSystem(const AssetSystem&) = delete;
    AssetSystem& operator=(const AssetSystem&) = delete;

    // Reads the catalog of the content folder; a failure names the file and line.
    Result<void> Initialize();
    void SetCatalog(ContentCatalog catalog);
    bool HasResourceLocators() const { return catalog_.has_value(); }
    const ContentCatalog* Catalog() const { return catalog_ ? &*catalog_ : nullptr; }
    const std::filesystem::path& ContentRoot() const { return root_; }

    // Starts a load of the entry at key (an address); finishes in the next frame.
    async::Task<std::shared_ptr<LoadOperation>> LoadAsync(std::string key);
    // The load now, without a frame (the content build and tools).
    std::shared_ptr<LoadOperation> LoadNow(std::string_view key);

    // References held on the address (0 when it is not loaded).
    int ReferenceCount(std::string_view address) const;
    // How often the address was read from its file (each read after an unload counts).
    int ReadCount(std::string_view address) const;
    size_t LoadedCount() const { return loaded_.size(); }

private:
    friend class LoadOperation;
    struct Loaded {
        std::shared_ptr<const Asset> asset;
        int references = 0;
    };

    void Complete(LoadOperation& op);
    Result<std::shared_ptr<const Asset>> Read(const CatalogEntry& entry);
    void Unreference(const std::string& address);
    engine::GameObject& TemplateHolder();

    std::filesystem::path root_;
    engine::World* world_;
    device::IScreen* screen_;
    std::optional<ContentCatalog> catalog_;
    std::map<std::string, Loaded, std::less<>> loaded_;
    std::map<std::string, int, std::less<>> reads_;
    engine::Ref<engine::GameObject> holder_;
    std::shared_ptr<AssetSystem*> self_;
};

}  // namespace cb::platform::assets
