#pragma once
// Building arbitrary text as a prefab document must never crash or throw: it always gives a
// root object, and an error for whatever it could not take. Every nested prefab address finds
// the same text again, so nesting and self-containing chains are exercised too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"

namespace cb::fuzz::prefab_document {

inline int FuzzOne(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ::cb::platform::engine::World world;
    ::cb::platform::assets::PrefabContext context;
    context.load = [&](const std::string&) -> std::optional<std::string> { return text; };
    const auto built = ::cb::platform::assets::BuildPrefabText(world, "Fuzz/Doc", text, context);
    if (!built.root) std::abort();
    for (const auto& e : built.errors)
        if (e.file.empty() || e.where.empty() || e.message.empty()) std::abort();  // every error says where and why
    world.EndFrame();
    return 0;
}

}  // namespace cb::fuzz::prefab_document
