// The text or image that a fade component changes on its own object.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/graphic.h"

// The own object's text (`text`) or image; nullptr, with an error line naming `step`, when the
// object lacks it.
engine::Graphic* FadedGraphic(const engine::Component& self, bool text, const char* step);
// Sets the graphic's alpha, keeping its red, green and blue.
void SetGraphicAlpha(engine::Graphic* g, float alpha);
