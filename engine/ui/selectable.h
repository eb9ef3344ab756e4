// Interactive widgets: buttons, toggles, scroll bars and drop-downs. Each reacts only while it
// is interactable, enabled and on an active object; its events are set from scene data as calls
// by name (ui_event.h) and take code listeners.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Selectable : public Behaviour {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable, enabled and active.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g) { targetGraphic_.Reset(g); }

  // Scene data: "interactable", "targetGraphic".
  void Reflect(Reflector& r) override;

 protected:
  Selectable() = default;

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  // A click as the pointer makes it (the runner's click by name): runs the listeners when the
  // button is interactable; returns whether it did.
  bool Click();
  void OnPointerClick(PointerEventData& e) override;

  // Scene data: "interactable", "targetGraphic", "onClick".
  void Reflect(Reflector& r) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Calls onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // The check mark: shown (alpha 1) when on, hidden (alpha 0) when off.
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  // Scene data: "interactable", "targetGraphic", "isOn", "graphic", "onValueChanged".
  void Reflect(Reflector& r) override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
  Ref<Graphic> graphic_;
};

class Scrollbar : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  UIEvent<float> onValueChanged;

  // 0..1, snapped to steps when numberOfSteps > 1.
  float value() const;
  // Calls onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float size() const { return size_; }
  void SetSize(float s) { size_ = math::Clamp01(s); }
  int numberOfSteps() const { return steps_; }
  void SetNumberOfSteps(int n) { steps_ = n < 0 ? 0 : n; }
  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; }

  // Scene data: "interactable", "targetGraphic", "value", "size", "numberOfSteps", "direction",
  // "onValueChanged".
  void Reflect(Reflector& r) override;

 private:
  float Snap(float v) const;
  float value_ = 0;
  float size_ = 0.2f;
  int steps_ = 0;
  Direction direction_ = Direction::LeftToRight;
};

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
    void Reflect(Reflector& r) {
      r.f("text", text);
      r.f("image", image);
    }
  };
  UIEvent<int> onValueChanged;

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> o);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // The selected index (0 with no options).
  int value() const;
  // Clamped to the options; refreshes the caption; calls onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // The caption text shows the selected option.
  Text* captionText() const { return caption_.get(); }
  void SetCaptionText(Text* t) { caption_.Reset(t); }
  void RefreshShownValue();

  void Awake() override;
  // Scene data: "interactable", "targetGraphic", "options", "value", "captionText",
  // "onValueChanged".
  void Reflect(Reflector& r) override;

 private:
  int Clamp(int v) const;
  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> caption_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Scrollbar::Direction, "LeftToRight", "RightToLeft", "BottomToTop",
                  "TopToBottom")
