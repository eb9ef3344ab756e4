/*
 * Requests one looping tween on its own object from every Update, chosen by two switches that the
 * scene sets through Reflect. It keeps no state of its own about a running tween and relies on the
 * tween facility to drop repeats.
 */
#include "core/scale_effect.h"

#include "engine/tween/tween.h"

// The same request every frame: the first runs for ever in ping-pong, every later identical one
// is dropped by the tween facility.
void ScaleEffect::Update() {
  // Rotation wins when both switches are set; with neither set, the frame requests nothing.
  if (Is_Rotate) {
    engine::Tween::RotateTo(&gameObject(), {{"y", 60},
                                            {"time", 2},
                                            {"delay", 0},
                                            {"easetype", engine::Ease::Linear},
                                            {"looptype", engine::LoopType::PingPong}});
  } else if (Is_Scale) {
    engine::Tween::ScaleTo(&gameObject(), {{"x", _val},
                                           {"y", _val},
                                           {"z", _val},
                                           {"time", _time},
                                           {"islocal", true},
                                           {"easetype", engine::Ease::OutSine},
                                           {"looptype", engine::LoopType::PingPong}});
  }
}

void ScaleEffect::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Is_Rotate", Is_Rotate);
  r.f("Is_Scale", Is_Scale);
  r.f("_val", _val);
  r.f("_time", _time);
}

REGISTER_COMPONENT(ScaleEffect);
