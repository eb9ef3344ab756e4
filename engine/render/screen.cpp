/*
 * Holds one screen size for the whole process; SetResolution replaces width and height together or
 * not at all.
 */
#include "engine/render/screen.h"

#include <string>

#include "engine/core/log.h"

namespace engine::Screen {

namespace {
int g_width = 1080;
int g_height = 1920;
}  // namespace

int width() { return g_width; }
int height() { return g_height; }

void SetResolution(int w, int h) {
  // Both are checked before either is stored, so 0 x 500 changes nothing.
  if (w < 1 || h < 1) {
    Log::Warning("Screen.SetResolution: refused size " + std::to_string(w) + " x " +
                 std::to_string(h) + "; keeping " + std::to_string(g_width) + " x " +
                 std::to_string(g_height));
    return;
  }
  g_width = w;
  g_height = h;
}

}  // namespace engine::Screen
