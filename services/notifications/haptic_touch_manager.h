// A vibration facade over the haptics library, switched by the preference "IsHaptic" (absent:
// on). Each operation plays its pattern only while the switch is on; the library's own support
// query decides whether the device can play it. The game's own vibrations follow the progress
// record's haptic switch instead and do not pass through here.
#pragma once

class HapticTouchManager {
 public:
  static constexpr const char* kPrefKey = "IsHaptic";

  // The switch: the stored int is not 0 (absent reads as 1).
  static bool IsHaptic();
  // Stores 1 or 0 and saves the preference store at once.
  static void IsHaptic(bool on);
  // The haptics library's support query.
  static bool IsHapticAvailable();

  static void HapticButton();       // selection
  static void HapticSuccess();      // success
  static void LightHapticTouch();   // light impact
  static void MediumHapticTouch();  // medium impact
  static void HeavyHapticTouch();   // heavy impact
  static void HeavyHapticTouchs();  // warning
  void PlayButton();                // as HapticButton
};
