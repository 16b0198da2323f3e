#pragma once
// Start-up help for SVG art with text, which librsvg lays out through the system's fonts.

namespace engine {

// Loads the system font configuration on a worker thread, so the first SVG with text does not
// wait for it on the main thread. Only the first call does anything; the worker is joined at
// exit.
void PrepareSvgText();

}  // namespace engine
