// The two ways the player picks a language: the language page (one button per language, the
// current one highlighted; it closes by its button or the back key) and a drop-down list of
// language names.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/ui/selectable.h"
#include "services/bridge/stack_manager.h"

class LanguageSelection : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Board;  // scene value: child i is the button of language i
  engine::Ref<engine::Sprite> normaltx;  // scene values: a button's picture, and the current one's
  engine::Ref<engine::Sprite> hilighttx;
  std::shared_ptr<CallMethod> callMethod;  // its back action while shown

  // A language button: that language becomes current, every label follows, the buttons are
  // highlighted again.
  void OnLanguageSelect(int index);
  // Closes the page (its button or the back key).
  void OnCloseClick();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;

 private:
  void Highlight();
};

class SelectLanguageHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Dropdown> dropDownListMultiLanguage;  // captions are language names

  // The drop-down's change: the language named by its caption becomes current.
  void SelectLanguage();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
