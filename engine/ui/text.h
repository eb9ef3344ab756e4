// Texts: a UI text on a canvas (a Graphic: colour, touch catching) and a 3D text placed in the
// world (a text mesh). Each holds a string, a colour and a font size.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& t) { text_ = t; }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s < 0 ? 0 : s; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }

  // Scene data: "color", "raycastTarget", "text", "fontSize", "alignment".
  void Reflect(Reflector& r) override;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

// A 3D text in the world.
class Text3D : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& t) { text_ = t; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s < 0 ? 0 : s; }
  float characterSize() const { return characterSize_; }
  void SetCharacterSize(float s) { characterSize_ = s; }
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor a) { anchor_ = a; }

  // Scene data: "text", "color", "fontSize", "characterSize", "anchor".
  void Reflect(Reflector& r) override;

 private:
  std::string text_;
  Color color_ = Color::White();
  int fontSize_ = 0;  // 0: the font's own size
  float characterSize_ = 1;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
