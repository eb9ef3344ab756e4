/*
 * Turns clicks and setter calls into widget state, a matching visual and an event. The notifying
 * setters store and redraw first and fire last, so a listener that reads the widget sees the new
 * value. Loading writes the fields directly, past the setters, so the toggle and the drop-down
 * redraw in Awake, while the scroll bar and the drop-down correct their stored number when it is
 * read.
 */
#include "engine/ui/selectable.h"

#include <cmath>

namespace engine {

void Selectable::Reflect(Reflector& r) {
  r.f("interactable", interactable_);
  r.f("targetGraphic", targetGraphic_);
}

// ---- Button

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.CallLater(this);
  // True even when nothing is attached to the event.
  return true;
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.f("onClick", onClick);
}

// ---- Toggle

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  ShowGraphic();
  onValueChanged.CallLater(this, isOn_);
}

// Redraws even when the state is unchanged, where SetIsOn returns early.
void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_.Reset(g);
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Awake() { ShowGraphic(); }

void Toggle::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.f("isOn", isOn_);
  r.f("graphic", graphic_);
  r.f("onValueChanged", onValueChanged);
}

// ---- Scrollbar

float Scrollbar::Snap(float v) const {
  // Non-finite input becomes 0. With 5 steps, 0.3 × 4 = 1.2 rounds to 1, giving 0.25; with 0 or 1
  // steps the value stays continuous, which also avoids dividing by zero.
  v = math::Clamp01(std::isfinite(v) ? v : 0.0f);
  if (steps_ > 1)
    v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
  return v;
}

float Scrollbar::value() const { return Snap(value_); }

void Scrollbar::SetValue(float v) {
  // Both sides are snapped, so a move that lands on the same step raises no event.
  float before = value();
  value_ = Snap(v);
  if (value_ != before) onValueChanged.CallLater(this, value_);
}

void Scrollbar::SetValueWithoutNotify(float v) { value_ = Snap(v); }

void Scrollbar::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.f("value", value_);
  r.f("size", size_);
  r.f("numberOfSteps", steps_);
  r.f("direction", direction_);
  r.f("onValueChanged", onValueChanged);
}

// ---- Dropdown

int Dropdown::Clamp(int v) const {
  // With no options the upper bound below would be -1.
  if (options_.empty()) return 0;
  return math::Clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

int Dropdown::value() const { return Clamp(value_); }

// Keeps the stored index and raises no event: a stored 4 reads as 2 with three options, and as 4
// again once there are five.
void Dropdown::SetOptions(std::vector<OptionData> o) {
  options_ = std::move(o);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  int before = value();
  value_ = Clamp(v);
  RefreshShownValue();
  if (value_ != before) onValueChanged.CallLater(this, value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* t = caption_.get();
  if (!t) return;
  t->SetText(options_.empty() ? std::string() : options_[static_cast<size_t>(value())].text);
}

void Dropdown::Awake() { RefreshShownValue(); }

void Dropdown::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.f("options", options_);
  r.f("value", value_);
  r.f("captionText", caption_);
  r.f("onValueChanged", onValueChanged);
}

REGISTER_COMPONENT(Button);
REGISTER_COMPONENT(Toggle);
REGISTER_COMPONENT(Scrollbar);
REGISTER_COMPONENT(Dropdown);

}  // namespace engine
