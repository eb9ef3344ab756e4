// Language observers: components on labels and pictures that follow the current language. Each
// shows the text of its English `key` (or, for pictures, the picture of the current language)
// whenever the language changes or its scene has finished loading; one enabled after the load
// takes its text at once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class Observer : public engine::Behaviour {
 public:
  std::string key;  // scene value: the English text to show

  // The text of `key` in the language that has just become current.
  virtual void OnLanguageChanged(const std::string& text) = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 protected:
  // Whether a widget field is set; logs an error naming the field when not.
  bool Has(bool set, const char* field) const;
  // The picture of the current language in `list`; nullptr when the list has no such entry.
  static engine::Sprite* PictureOfCurrentLanguage(
      const std::vector<engine::Ref<engine::Sprite>>& list);
};

// An observer that writes the text into a text widget (`textHolder`).
template <class Widget>
class TextHolderObserver : public Observer {
 public:
  engine::Ref<Widget> textHolder;
  void OnLanguageChanged(const std::string& text) override {
    if (Has(bool(textHolder), "textHolder")) textHolder->SetText(text);
  }
  void Reflect(engine::Reflector& r) override {
    Observer::Reflect(r);
    r.f("textHolder", textHolder);
  }
};

// An observer that shows one picture per language (by language index) in `targetImg`; the text
// is not used. An index beyond the list keeps the picture shown.
template <class Widget>
class PictureObserver : public Observer {
 public:
  engine::Ref<Widget> targetImg;
  std::vector<engine::Ref<engine::Sprite>> sourceSprites;
  void OnLanguageChanged(const std::string&) override {
    if (!Has(bool(targetImg), "targetImg")) return;
    if (engine::Sprite* picture = PictureOfCurrentLanguage(sourceSprites))
      targetImg->SetSprite(picture);
  }
  void Reflect(engine::Reflector& r) override {
    Observer::Reflect(r);
    r.f("targetImg", targetImg);
    r.f("sourceSprites", sourceSprites);
  }
};

// A UI text.
class UITextObserver : public TextHolderObserver<engine::Text> {};
// A 3D text in the world.
class TextObserver : public TextHolderObserver<engine::Text3D> {};
// A 3D text on a world-space panel.
class UITextObserver3D : public TextHolderObserver<engine::Text3D> {};
// A UI image.
class ImageObserver : public PictureObserver<engine::Image> {};
// A sprite in the world.
class SpriteeObserver : public PictureObserver<engine::SpriteRenderer> {};
