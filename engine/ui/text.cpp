/*
 * Binds the fields of both text components to scene data and registers the two types; the UI text
 * adds Graphic's fields first.
 */
#include "engine/ui/text.h"

namespace engine {

void Text::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.f("text", text_);
  r.f("fontSize", fontSize_);
  r.f("alignment", alignment_);
}

void Text3D::Reflect(Reflector& r) {
  r.f("text", text_);
  r.f("color", color_);
  r.f("fontSize", fontSize_);
  r.f("characterSize", characterSize_);
  r.f("anchor", anchor_);
}

REGISTER_COMPONENT(Text);
REGISTER_COMPONENT(Text3D);

}  // namespace engine
