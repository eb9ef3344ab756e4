// The device screen: its size in pixels (1080 x 1920 portrait unless the runner or viewer sets
// another). Screen coordinates have their origin at the bottom-left corner, y pointing up.
#pragma once

namespace engine {

namespace Screen {
int width();
int height();
// Sizes below 1 pixel are refused with a warning. Not cleared by Runtime::Reset (a device
// property).
void SetResolution(int width, int height);
}  // namespace Screen

}  // namespace engine
