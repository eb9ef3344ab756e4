/*
 * The pattern methods all end in one local helper that reads the stored switch afresh on each
 * call, so a change of the switch governs the very next vibration.
 */
#include "services/notifications/haptic_touch_manager.h"

#include "engine/storage/prefs.h"
#include "sdk/haptics/haptics.h"

namespace {

void Play(sdk::haptics::Pattern pattern) {
  // Only the switch gates the call; device support is not asked here.
  if (HapticTouchManager::IsHaptic()) sdk::haptics::Get().Play(pattern);
}

}  // namespace

// Any stored value but 0 counts as on, 2 or -1 included.
bool HapticTouchManager::IsHaptic() { return engine::Prefs::GetInt(kPrefKey, 1) != 0; }

void HapticTouchManager::IsHaptic(bool on) {
  engine::Prefs::SetInt(kPrefKey, on ? 1 : 0);
  engine::Prefs::Save();
}

bool HapticTouchManager::IsHapticAvailable() { return sdk::haptics::Get().IsSupported(); }

void HapticTouchManager::HapticButton() { Play(sdk::haptics::Pattern::Selection); }
void HapticTouchManager::HapticSuccess() { Play(sdk::haptics::Pattern::Success); }
void HapticTouchManager::LightHapticTouch() { Play(sdk::haptics::Pattern::LightImpact); }
void HapticTouchManager::MediumHapticTouch() { Play(sdk::haptics::Pattern::MediumImpact); }
void HapticTouchManager::HeavyHapticTouch() { Play(sdk::haptics::Pattern::HeavyImpact); }
void HapticTouchManager::HeavyHapticTouchs() { Play(sdk::haptics::Pattern::Warning); }
void HapticTouchManager::PlayButton() { HapticButton(); }
