#pragma once
// Between the display and the drawing code: frame begin/end and the text cache's upkeep.
#include <SDL.h>

namespace engine::detail {

// Drawing is accepted from BeginFrame until EndFrame, into the display's design surface.
// `pixels`, when given, is the renderer's target image (a software renderer's), which lets
// blended solid fills be written directly.
void BeginFrame(SDL_Renderer* renderer, int surfaceWidth, int surfaceHeight,
                SDL_Surface* pixels = nullptr);
// A texture's renderer copy is about to be created, updated or destroyed: the frame's draws
// recorded so far are sent first, and the frame counts as changed.
void BeforeTextureChange();
// The next frame is drawn and shown even if it repeats the last one (the window was exposed,
// resized or restored).
void RedrawNextFrame();
// Off: every fill goes through the renderer (to compare against the direct path).
void SetDirectFills(bool on);
// Off: scaled sprites are stretched by the renderer at every draw (to compare against the
// stretched copies).
void SetScaledCopies(bool on);
// Off: rotated, largely stretched, tinted and additive sprites go through the renderer (to
// compare against the direct paths).
void SetDirectCopies(bool on);
// The widest steps rotated and largely stretched sprites drawn directly are worked in: a pixel
// at a time, two pixels (SSE2) or eight (AVX2, where the processor has it; two where not). The
// widest is the default, the others are there to compare it against.
enum class CopySteps { One, Two, Eight };
void SetCopySteps(CopySteps widest);
// The processor has what eight-pixel steps need.
bool EightPixelCopySteps();
// Off: each direct draw is drawn alone, not with the direct draws next to it as one run (to
// compare the two).
void SetDirectRuns(bool on);
void RunPasses();
// Fills the surface (inside the current clip) with an opaque colour, no blending.
void ClearSurface(float r, float g, float b);
void EndFrame();
// True while draws reach the surface (inside a frame, clip not empty).
bool DrawingEnabled();
// Forgets every uploaded resource (the renderer is going away).
void ReleaseRenderResources();
// Drops text images not drawn for a while.
void TrimTextCache();
int TextCacheSize();
// Texts laid out (measured) during the last frame; repeated texts reuse their layout.
int TextLayoutsLastFrame();

}  // namespace engine::detail
