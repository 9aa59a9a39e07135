/*
 * Loads assets by catalog address and shares them between handles by counting references. LoadNow
 * and LoadAsync both end in Complete, which finds the catalog entry, calls Read only when the
 * address is not in `loaded_`, and gives the operation one reference. LoadOperation::Release gives
 * it back through Unreference, which drops the entry at zero. A catalog must be set, by Initialize
 * or SetCatalog, before a load can succeed. Operations reach the system through a weak pointer, so
 * they may outlive it.
 */
#include "platform/assets/AssetSystem.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "platform/assets/Prefab.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::platform::assets {

namespace {

// Binary mode keeps the bytes unchanged, which the PNG and audio checks rely on. An empty file
// gives an empty string, not nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

std::string_view HandleStatusName(HandleStatus status) {
    switch (status) {
        case HandleStatus::None: return "None";
        case HandleStatus::Loading: return "Loading";
        case HandleStatus::Succeeded: return "Succeeded";
        case HandleStatus::Failed: return "Failed";
    }
    return "";
}

void LoadOperation::Release() {
    // A second call must not give back a second reference, which would unload the asset under
    // another handle.
    if (released_) return;
    released_ = true;
    if (holdsReference_) {
        holdsReference_ = false;
        // The system may already be destroyed; then there is no count left to lower.
        if (const auto system = system_.lock()) (*system)->Unreference(key_);
    }
    asset_.reset();
    status_ = HandleStatus::None;
}

// A handle that has failed from the start, with no system behind it, so releasing it touches no
// count.
std::shared_ptr<LoadOperation> LoadOperation::Failed(std::string key, std::string error) {
    auto op = std::make_shared<LoadOperation>();
    op->key_ = std::move(key);
    op->error_ = std::move(error);
    op->status_ = HandleStatus::Failed;
    return op;
}

AssetSystem::AssetSystem(std::filesystem::path contentRoot, engine::World* world, device::IScreen* screen)
    : root_(std::move(contentRoot)), world_(world), screen_(screen), self_(std::make_shared<AssetSystem*>(this)) {}

AssetSystem::~AssetSystem() {
    // Goes first, so that an operation released from here on, even while the assets below are
    // destroyed, no longer finds the system and cannot call into a half-cleared `loaded_`.
    self_.reset();
    loaded_.clear();
    if (engine::GameObject* holder = holder_.Get()) holder->GetWorld().Destroy(*holder);
}

// `catalog_` is replaced only after a successful parse, so a failed call leaves an earlier catalog
// in use.
Result<void> AssetSystem::Initialize() {
    const std::filesystem::path file = root_ / CatalogFile;
    std::optional<std::string> text = ReadFile(file);
    if (!text) return Result<void>::Failure(ErrorKind::NotFound, file.string() + ": cannot be read");
    Result<ContentCatalog> parsed = ContentCatalog::Parse(*text, std::string(CatalogFile));
    if (!parsed.Ok()) return Result<void>::Failure(parsed.Kind, parsed.Error);
    catalog_ = std::move(parsed.Value);
    return {};
}

// Assets already loaded stay in `loaded_`; a later load of the same address gets the cached one
// without a read.
void AssetSystem::SetCatalog(ContentCatalog catalog) { catalog_ = std::move(catalog); }

int AssetSystem::ReferenceCount(std::string_view address) const {
    const auto it = loaded_.find(address);
    return it == loaded_.end() ? 0 : it->second.references;
}

// Unloading does not reset this count: load, release and load again gives 2, while two loads held
// at the same time give 1.
int AssetSystem::ReadCount(std::string_view address) const {
    const auto it = reads_.find(address);
    return it == reads_.end() ? 0 : it->second;
}

// Made on first use and made again if the object has been destroyed meanwhile. Throws without a
// world, and Read lets that through, so a prefab load can throw where other kinds report a
// failure.
engine::GameObject& AssetSystem::TemplateHolder() {
    if (engine::GameObject* holder = holder_.Get()) return *holder;
    engine::World* world = world_ ? world_ : engine::World::Current();
    if (!world) throw std::logic_error("AssetSystem: object templates need a world");
    engine::GameObject& holder = world->CreateGameObject("@Templates");
    // Set before any template is built under it, so that the templates sit under an inactive
    // parent and do not run as part of the scene.
    holder.SetActive(false);
    holder.SetHidden(true);
    world->DontDestroyOnLoad(holder);
    holder_ = holder;
    return holder;
}

Result<std::shared_ptr<const Asset>> AssetSystem::Read(const CatalogEntry& entry) {
    using R = Result<std::shared_ptr<const Asset>>;
    // Counted before anything can fail, so failed attempts are included.
    ++reads_[entry.address];
    // A scene has no file: its address must name a builder registered in the world, and the asset
    // carries just that address.
    if (entry.kind == AssetKind::Scene) {
        engine::World* world = world_ ? world_ : engine::World::Current();
        if (!world || !world->SceneBuilders().Contains(entry.address))
            return R::Failure(ErrorKind::NotFound, "no scene builder for \"" + entry.address + "\"");
        return R::Success(std::make_shared<SceneAsset>(entry.address));
    }
    const std::filesystem::path path = root_ / entry.file;
    std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) return R::Failure(ErrorKind::NotFound, entry.file + ": cannot be read");
    switch (entry.kind) {
        case AssetKind::Document:
        case AssetKind::Resource: return R::Success(std::make_shared<TextAsset>(entry.address, entry.kind, std::move(*bytes)));
        case AssetKind::Sprite: {
            // Only the size is taken from the PNG; the bytes are dropped when this function
            // returns.
            const auto size = PngSize(*bytes);
            if (!size) return R::Failure(entry.file + ": not a PNG");
            ui::Sprite sprite;
            sprite.address = entry.address;
            sprite.size = {static_cast<float>(size->first), static_cast<float>(size->second)};
            return R::Success(std::make_shared<SpriteAsset>(entry.address, std::move(sprite)));
        }
        case AssetKind::Atlas: {
            auto atlas = ParseAtlas(entry.address, entry.file, *bytes, root_.string());
            if (!atlas.Ok()) return R::Failure(atlas.Kind, atlas.Error);
            return R::Success(std::move(atlas.Value));
        }
        case AssetKind::Audio: {
            // substr from 0 is valid for shorter content as well, which then matches neither tag.
            // The clip is given the path, not the bytes.
            const std::string_view head = std::string_view(*bytes).substr(0, 4);
            if (head != "RIFF" && head != "OggS") return R::Failure(entry.file + ": neither WAV nor OGG");
            return R::Success(std::make_shared<AudioClip>(entry.address, path.string(), head == "RIFF" ? AudioFormat::Wav : AudioFormat::Ogg));
        }
        case AssetKind::Prefab: {
            engine::GameObject& holder = TemplateHolder();
            PrefabContext context;
            context.screen = screen_;
            const std::filesystem::path root = root_;
            // Nested documents are read straight from the content root by address plus ".json",
            // without the catalog, the read count or the reference count.
            context.load = [root](const std::string& address) { return ReadFile(root / (address + ".json")); };
            PrefabBuild build = BuildPrefabText(holder.GetWorld(), entry.address, *bytes, context, &holder);
            // A template with faults still builds (placeholders show them); its errors are logged
            // by whoever checks content, the build stops on them.
            return R::Success(std::make_shared<PrefabAsset>(entry.address, *build.root));
        }
        case AssetKind::Scene: break;
    }
    return R::Failure(ErrorKind::Internal, "unknown kind");
}

// Fills `op` with a result or an error. A failed read is not remembered, so the next load of that
// key tries again.
void AssetSystem::Complete(LoadOperation& op) {
    const CatalogEntry* entry = catalog_ ? catalog_->Find(op.key_) : nullptr;
    if (!entry) {
        op.status_ = HandleStatus::Failed;
        op.error_ = "no catalog entry for \"" + op.key_ + "\"";
        return;
    }
    auto it = loaded_.find(op.key_);
    if (it == loaded_.end()) {
        Result<std::shared_ptr<const Asset>> read = Read(*entry);
        if (!read.Ok()) {
            op.status_ = HandleStatus::Failed;
            op.error_ = read.Error;
            return;
        }
        // Enters with 0 references and is raised to 1 just below, the same step that takes an
        // asset already loaded from 1 to 2.
        it = loaded_.emplace(op.key_, Loaded{std::move(read.Value), 0}).first;
    }
    ++it->second.references;
    op.asset_ = it->second.asset;
    op.holdsReference_ = true;
    op.status_ = HandleStatus::Succeeded;
}

std::shared_ptr<LoadOperation> AssetSystem::LoadNow(std::string_view key) {
    auto op = std::make_shared<LoadOperation>();
    op->system_ = self_;
    op->key_ = std::string(key);
    Complete(*op);
    return op;
}

// The key is taken by value because the coroutine goes on after the caller's expression has ended.
async::Task<std::shared_ptr<LoadOperation>> AssetSystem::LoadAsync(std::string key) {
    auto op = std::make_shared<LoadOperation>();
    op->system_ = self_;
    op->key_ = std::move(key);
    // The system may be destroyed while this waits for the next frame, so after the co_await it is
    // reached only through this weak pointer, never through `this`.
    std::weak_ptr<AssetSystem*> alive = self_;
    co_await async::NextFrame();
    if (const auto system = alive.lock()) (*system)->Complete(*op);
    else {
        op->status_ = HandleStatus::Failed;
        op->error_ = "the asset system is gone";
    }
    co_return op;
}

void AssetSystem::Unreference(const std::string& address) {
    const auto it = loaded_.find(address);
    if (it == loaded_.end()) return;
    // With two handles the count goes 2, 1, 0 and the entry goes at the second release. Erasing
    // drops only the system's own pointer; the asset itself lives on while someone else still
    // shares it.
    if (--it->second.references <= 0) loaded_.erase(it);
}

}  // namespace cb::platform::assets
