// A count-down or count-up time display, written into a text each frame in one of five formats.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace engine {
class Text;
}

class TimerScript : public engine::Behaviour {
 public:
  enum class TimeTypes { Increment = 0, Decrement = 1 };
  enum class TimeFormats { SS = 0, SS_MS = 1, MM_SS = 2, MM_SS_MS = 3, Auto = 4 };

  static inline engine::Ref<TimerScript> myScript;  // the most recently created timer

  engine::Ref<engine::Text> Text_Timer;  // where the time is shown
  float TimeInSec = 0;                   // the time; counts down or up
  TimeTypes TimeType = TimeTypes::Increment;
  TimeFormats TimeFormat = TimeFormats::SS;
  int Sec = 0;               // seconds within the minute
  bool TimerCanRun = false;  // the timer runs

  // One step of the count-down / count-up (run each frame by the timer itself).
  void TimerDec();
  void TimerInc();

  // The display text of a time split into minutes, seconds and millisecond digits.
  static std::string Format(TimeFormats format, int minutes, int seconds, int milliDigits);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Splits the time into its parts and writes the text.
  void Show();
  int min = 0;       // whole minutes
  int MilliSec = 0;  // the two lowest decimal digits of the time in milliseconds
};

ENGINE_ENUM_NAMES(TimerScript::TimeTypes, "Increment", "Decrement")
ENGINE_ENUM_NAMES(TimerScript::TimeFormats, "SS", "SS_MS", "MM_SS", "MM_SS_MS", "Auto")
