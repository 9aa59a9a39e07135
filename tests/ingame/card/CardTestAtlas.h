/*
 * Implements the atlas service with null answers: the two async getters await nothing and ignore
 * their cancellation token, and the cached lookup misses too, so callers take their path for
 * absent art.
 */
#pragma once
// An atlas service that holds no sprite: card art stays unresolved.

#include <string>
#include <string_view>

#include "managers/atlas/AtlasManager.h"

namespace cb::ingame::testing {

class NoSprites final : public managers::IAtlasService {
public:
    async::Task<managers::AtlasPtr> GetAtlasAsync(std::string, bool, async::CancellationToken) override { co_return nullptr; }
    async::Task<managers::SpritePtr> GetSpriteAsync(std::string, std::string, bool, async::CancellationToken) override {
        co_return nullptr;
    }
    // No atlas is handed out, so there is nothing to release.
    void ReleaseAtlas(std::string_view) override {}
    void ReleaseAll() override {}
    managers::SpritePtr GetCachedSprite(std::string_view, std::string_view) override { return nullptr; }
};

}  // namespace cb::ingame::testing
