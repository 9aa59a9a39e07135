#pragma once
// The baseline of the frame benchmarks: every SDL call of one frame pass, recorded once and
// replayed straight through SDL with nothing in between ("over_bare" is the pass's time over
// this replay's).

#include <SDL.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/render/UiRenderer.h"

namespace cb::bench {

// Every call of a frame, kept so the baseline can make them again with nothing in between.
class GeometryRecording final : public platform::render::IGeometryRecorder {
public:
    struct Call {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::optional<SDL_Rect> clip;
        bool clipChange = false;
        std::optional<SDL_Rect> fill;
        SDL_Color color{};
    };
    std::vector<Call> calls;
    void Clip(const SDL_Rect* clip) override {
        Call c;
        c.clipChange = true;
        if (clip) c.clip = *clip;
        calls.push_back(std::move(c));
    }
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount) override {
        Call c;
        c.texture = texture;
        c.vertices.assign(vertices, vertices + vertexCount);
        if (indices) c.indices.assign(indices, indices + indexCount);
        calls.push_back(std::move(c));
    }
    void Fill(const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b) override {
        Call c;
        c.fill = rect;
        c.color = {r, g, b, 255};
        calls.push_back(std::move(c));
    }
    void Replay(SDL_Renderer* r) const {
        // The pass's own first call: the reference area (here the whole surface) in the background.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        const SDL_Rect area{0, 0, 1080, 2160};
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderFillRect(r, &area);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (const Call& c : calls) {
            if (c.clipChange) {
                SDL_RenderSetClipRect(r, c.clip ? &*c.clip : nullptr);
                continue;
            }
            if (c.fill) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, 255);
                SDL_RenderFillRect(r, &*c.fill);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                continue;
            }
            SDL_RenderGeometry(r, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()), c.indices.empty() ? nullptr : c.indices.data(),
                               static_cast<int>(c.indices.size()));
        }
    }
};

}  // namespace cb::bench
