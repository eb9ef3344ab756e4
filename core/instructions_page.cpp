#include "core/instructions_page.h"

#include "engine/tween/tween.h"

void InstructionsPage::OnEnable() {
  // The hand swings between its place and local x -110 while the page is shown.
  engine::Tween::MoveTo(Hand.get(), {{"x", -110},
                                     {"time", 1},
                                     {"delay", 0},
                                     {"islocal", true},
                                     {"easetype", engine::Ease::InSine},
                                     {"looptype", engine::LoopType::PingPong}});
}

void InstructionsPage::Start() { Instance = this; }

void InstructionsPage::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Hand", Hand);
}

REGISTER_COMPONENT(InstructionsPage);
