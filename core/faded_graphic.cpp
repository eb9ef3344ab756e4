/*
 * Finds the graphic a fade works on and writes its alpha; the caller has to test the lookup for
 * nullptr, because SetGraphicAlpha uses its pointer directly.
 */
#include "core/faded_graphic.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"

engine::Graphic* FadedGraphic(const engine::Component& self, bool text, const char* step) {
  // Both results are cast to the shared base because the two branches of the conditional need one
  // type.
  engine::Graphic* g = text ? static_cast<engine::Graphic*>(self.GetComponent<engine::Text>())
                            : static_cast<engine::Graphic*>(self.GetComponent<engine::Image>());
  if (!g) {
    engine::Log::Error(engine::Describe(&self) + "." + step + ": the object has no " +
                       (text ? "Text" : "Image"));
  }
  return g;
}

void SetGraphicAlpha(engine::Graphic* g, float alpha) {
  engine::Color c = g->color();
  c.a = alpha;
  g->SetColor(c);
}
