/*
 * Advances a time by the frame's delta and writes it as text. Update picks the direction from
 * TimeType, and each step ends in Show, which derives the parts and formats them. The timer stops
 * itself once it finds the time at or below zero.
 */
#include "core/timer_script.h"

#include <cmath>

#include "engine/ui/text.h"

namespace {

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string TimerScript::Format(TimeFormats format, int minutes, int seconds, int milliDigits) {
  const std::string ss = TwoDigits(seconds);
  // The digits are not padded: 5 gives "5s".
  const std::string ms = std::to_string(milliDigits) + "s";
  switch (format) {
    case TimeFormats::SS:
      return ss;
    case TimeFormats::SS_MS:
      return ss + ":" + ms;
    case TimeFormats::MM_SS:
      return TwoDigits(minutes) + ":" + ss;
    case TimeFormats::MM_SS_MS:
      return TwoDigits(minutes) + ":" + ss + ":" + ms;
    case TimeFormats::Auto:
      return minutes > 0 ? TwoDigits(minutes) + ":" + ss + ":" + ms : ss + ":" + ms;
  }
  return ss;
}

void TimerScript::Show() {
  // Both values round up, so a count-down shows zero seconds only when the time is really zero. A
  // time of 61.25 gives c = 62, so min 1 and Sec 2, and m = 61250, so MilliSec 50.
  const int c = static_cast<int>(std::ceil(TimeInSec));
  const int m = static_cast<int>(std::ceil(TimeInSec * 1000.0f));
  min = c / 60;
  Sec = c % 60;
  MilliSec = m % 100;
  const std::string text = Format(TimeFormat, min, Sec, MilliSec);
  if (!Text_Timer) {
    engine::Log::Error(engine::Describe(this) + ": Text_Timer is empty");
    return;
  }
  Text_Timer->SetText(text);
}

void TimerScript::TimerDec() {
  if (TimeInSec > 0 && TimerCanRun) {
    TimeInSec -= engine::Time::deltaTime();
    // Clamped so that the last text shows zero; the next frame then clears TimerCanRun.
    if (TimeInSec < 0) TimeInSec = 0;
    Show();
  } else if (TimeInSec <= 0 && TimerCanRun) {
    TimerCanRun = false;
  }
}

void TimerScript::TimerInc() {
  // Runs only above zero too: a count-up that starts at 0 stops on its first frame.
  if (TimeInSec > 0 && TimerCanRun) {
    TimeInSec += engine::Time::deltaTime();
    Show();
  } else if (TimeInSec <= 0 && TimerCanRun) {
    TimerCanRun = false;
  }
}

void TimerScript::Awake() { myScript = this; }

// Overrides whatever TimerCanRun value the scene supplied.
void TimerScript::Start() { TimerCanRun = true; }

void TimerScript::Update() {
  if (TimeType == TimeTypes::Decrement) TimerDec();
  if (TimeType == TimeTypes::Increment) TimerInc();
}

void TimerScript::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Text_Timer", Text_Timer);
  r.f("TimeInSec", TimeInSec);
  r.f("TimeType", TimeType);
  r.f("TimeFormat", TimeFormat);
  r.f("Sec", Sec);
  r.f("TimerCanRun", TimerCanRun);
  r.m("TimerDec", &TimerScript::TimerDec);
  r.m("TimerInc", &TimerScript::TimerInc);
}

REGISTER_COMPONENT(TimerScript);
