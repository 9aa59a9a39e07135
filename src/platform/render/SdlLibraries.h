#pragma once
// SDL and its font and image libraries, opened when the first window, surface, font or image is
// needed rather than linked to the program: with their dependencies (X11, Wayland, sound servers,
// D-Bus) they were most of loading it, for commands that draw nothing. The font and image
// libraries find SDL's functions through their own dependency on it: the same library, loaded
// once.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/base/SharedLibrary.h"

namespace cb::platform::render {

// SDL_BlitSurface is SDL's macro for SDL_UpperBlit, so the table holds the function by its own name.
#define CB_SDL_FUNCTIONS(X)                                                                                          \
    X(SDL_WasInit) X(SDL_InitSubSystem) X(SDL_GetError) X(SDL_SetError) X(SDL_CreateWindow) X(SDL_DestroyWindow)      \
    X(SDL_GetWindowSize) X(SDL_PollEvent) X(SDL_CreateRenderer) X(SDL_CreateSoftwareRenderer) X(SDL_DestroyRenderer)  \
    X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) X(SDL_RenderPresent) X(SDL_RenderClear) X(SDL_RenderCopy)     \
    X(SDL_RenderCopyF) X(SDL_RenderDrawRectF) X(SDL_RenderFillRect) X(SDL_RenderFillRectF) X(SDL_RenderGeometry)      \
    X(SDL_RenderReadPixels) X(SDL_RenderSetClipRect) X(SDL_SetRenderDrawBlendMode) X(SDL_SetRenderDrawColor)          \
    X(SDL_CreateTexture) X(SDL_CreateTextureFromSurface) X(SDL_DestroyTexture) X(SDL_QueryTexture)                     \
    X(SDL_UpdateTexture) X(SDL_SetTextureAlphaMod) X(SDL_SetTextureBlendMode) X(SDL_SetTextureColorMod)                \
    X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_ConvertSurfaceFormat)               \
    X(SDL_FreeSurface) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_SetSurfaceBlendMode) X(SDL_UpperBlit)
#define CB_TTF_FUNCTIONS(X)                                                                                    \
    X(TTF_WasInit) X(TTF_Init) X(TTF_OpenFont) X(TTF_CloseFont) X(TTF_GlyphMetrics32) X(TTF_FontHeight)      \
    X(TTF_FontAscent) X(TTF_RenderGlyph32_Blended) X(TTF_RenderUTF8_Blended)
#define CB_IMAGE_FUNCTIONS(X) X(IMG_Load) X(IMG_SavePNG)

struct SdlFunctions {
    CB_SDL_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};
struct TtfFunctions {
    CB_TTF_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};
struct ImageFunctions {
    CB_IMAGE_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};

// Each opened once for the process; the reason, when it cannot be, is every later call's too.
const Result<SdlFunctions>& SdlLibrary();
const Result<TtfFunctions>& Ttf();

// SDL's functions, for code that holds an SDL object already (so SDL is open) or that checked
// SdlLibrary() first: every function is null when SDL did not load.
inline const SdlFunctions& Sdl() { return SdlLibrary().Value; }
const Result<ImageFunctions>& Images();

// IMG_Load and IMG_SavePNG, failing as they do (null, -1, the reason in SDL_GetError) when the
// image library does not load (null and -1 alone when SDL does not).
SDL_Surface* LoadImage(const char* path);
int SaveSurfacePng(SDL_Surface* surface, const char* path);

}  // namespace cb::platform::render
