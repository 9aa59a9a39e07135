/*
 * Stands in for sound and asset loading: requested effects and addresses go into plain vectors,
 * and objects come from factories registered by address. A test that needs a load in flight sets
 * the gate, starts the load, checks the waiting state and then calls Open. Destroy notes the
 * object's name and passes it on to the world; the remaining calls do nothing or give fixed or
 * empty results.
 */
#pragma once
// Recorders and fakes the UI framework's tests share: a sound service that writes down its
// effects and an asset service that makes objects from test factories, optionally held until
// a test lets the load finish.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "managers/assets/IAddressableService.h"
#include "managers/sound/ISoundService.h"
#include "platform/async/CompletionSource.h"
#include "platform/engine/World.h"

namespace cb::ui::test {

class SoundRecorder final : public managers::ISoundService {
public:
    std::vector<std::string> effects;

    float BgmVolume() const override { return 1; }
    void SetBgmVolume(float) override {}
    float SfxVolume() const override { return 1; }
    void SetSfxVolume(float) override {}
    bool IsBgmMuted() const override { return false; }
    void SetIsBgmMuted(bool) override {}
    bool IsSfxMuted() const override { return false; }
    void SetIsSfxMuted(bool) override {}
    void Initialize(managers::IUIService*, const domain::IIODatabaseService*) override {}
    void Cleanup(managers::IUIService*) override {}
    void PlayBGM(std::string_view) override {}
    void StopBGM(float) override {}
    void PlaySceneBGM(managers::SceneType) override {}
    void PlayRoomBGM(domain::RoomType) override {}
    void PlayMapBGM(std::string_view) override {}
    void ResumeMapBGM() override {}
    // The id is copied into a string because the view may not outlive the call.
    void PlaySFX(std::string_view id) override { effects.emplace_back(id); }
    void StopSFX(std::string_view) override {}
    void PauseAll() override {}
    void UnpauseAll() override {}
};

class FakeAssets final : public managers::IAddressableService {
public:
    using Factory = std::function<engine::GameObject*(engine::World&, engine::GameObject* parent)>;

    // The world is held by reference and must outlive this object.
    explicit FakeAssets(engine::World& world) : world_(world) {}

    std::map<std::string, Factory> factories;  // by address
    std::vector<std::string> instantiated;      // addresses asked, in order
    std::vector<std::string> destroyed;         // names of destroyed objects
    // While set, every instantiation waits for it.
    std::optional<async::CompletionSource<void>> gate;

    async::Task<std::optional<std::string>> LoadDocumentAsync(std::string, bool, async::CancellationToken) override {
        co_return std::nullopt;
    }
    async::Task<AssetPtr> LoadAssetAsync(std::string, bool, async::CancellationToken, uint32_t) override { co_return nullptr; }
    async::Task<ReferenceLoad> LoadReferenceAsync(assets::AssetReference, async::CancellationToken, uint32_t) override {
        co_return ReferenceLoad{};
    }
    // address is taken by value so that it lives in the coroutine frame across the wait. The token
    // is not looked at, so cancelling does not release a held load, and parent must still exist
    // when the load resumes.
    async::Task<engine::GameObject*> InstantiateAsync(std::string address, engine::GameObject* parent, bool,
                                                      async::CancellationToken) override {
        // Recorded before the wait, so a test can see that a held load was asked for.
        instantiated.push_back(address);
        if (gate) {
            // The wait runs on a copy, since Open empties gate while this coroutine is suspended.
            async::CompletionSource<void> wait = *gate;
            co_await wait.Task();
        }
        // Looked up after the wait, so a factory registered while the load is held still counts.
        // An unknown address gives null.
        auto it = factories.find(address);
        co_return it == factories.end() ? nullptr : it->second(world_, parent);
    }
    async::Task<engine::GameObject*> InstantiateAsync(assets::AssetReference, engine::GameObject*, bool, async::CancellationToken) override {
        co_return nullptr;
    }
    async::Task<engine::GameObject*> InstantiateAtAsync(std::string, Vector3, engine::GameObject*, async::CancellationToken) override {
        co_return nullptr;
    }
    async::Task<engine::GameObject*> InstantiateAtAsync(assets::AssetReference, Vector3, engine::GameObject*, async::CancellationToken) override {
        co_return nullptr;
    }
    void Destroy(engine::GameObject* instance) override {
        if (!instance) return;
        // The name has to be read while the object still exists.
        destroyed.push_back(instance->Name());
        world_.Destroy(*instance);
    }
    AssetPtr GetCachedAsset(std::string_view, uint32_t) override { return nullptr; }
    AssetPtr PeekCachedAsset(std::string_view, uint32_t) const override { return nullptr; }
    async::Task<void> LoadByLabelAsync(std::string, bool, int) override { co_return; }
    void ReleaseLabel(std::string_view) override {}
    void ReleaseAll() override {}

    // Lets every held instantiation finish.
    void Open() {
        if (!gate) return;
        // gate is emptied before the result is set, so that code resumed by the result can ask for
        // another object without being held again. The copy g keeps the source usable after the
        // reset.
        async::CompletionSource<void> g = *gate;
        gate.reset();
        g.TrySetResult();
    }

private:
    engine::World& world_;
};

}  // namespace cb::ui::test
