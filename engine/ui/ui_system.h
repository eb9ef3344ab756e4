// Internal bookkeeping of the UI: the enabled canvases and the graphics in a timed alpha fade.
// The UI system refreshes the canvases and dispatches pointer events right after the input of a
// frame is latched (before any Update), and advances alpha fades after the frame's routines.
#pragma once

#include <vector>

namespace engine {

class Canvas;
class Graphic;

namespace detail {
const std::vector<Canvas*>& UiCanvases();
void RegisterCanvas(Canvas* c, bool on);
void AddFade(Graphic* g);
}  // namespace detail

}  // namespace engine
