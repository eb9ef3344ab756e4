// The exit page: shows the promoted game's picture (when the hub has loaded it), offers to quit
// or to open the promoted game's store page, and closes by its button or the back key.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "services/bridge/stack_manager.h"

class ExitGamePage : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> exitTexture;  // scene value: shows the promoted game's picture
  std::shared_ptr<CallMethod> callMethod;  // its back action while shown

  void cancleQuit();       // back key or button: close the page
  void onExitPage();       // button: quit the app
  void openExitgameURL();  // button: the promoted game's store page

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnEnable() override;
};
