#include "core/ui_manager.h"

int uiManager::MultiplierForAngle(float) { return 0; }
void uiManager::ResetStatics() {}
void uiManager::SpinTo(float, const char*) {}
void uiManager::Reflect(engine::Reflector& r) { Behaviour::Reflect(r); }
void uiManager::MainMenu() {}
void uiManager::GameStart() {}
void uiManager::LevelComplete() {}
void uiManager::RewardMultiplierCoins() {}
void uiManager::OnContinueCheckpoint() {}
void uiManager::NextLevel() {}
void uiManager::UpdateBallData(int) {}
void uiManager::EnableBG() {}
void uiManager::ButtonClick() {}
void uiManager::ContinueatSave() {}
void uiManager::PauseMenu() {}
void uiManager::Resume() {}
void uiManager::Settings() {}
void uiManager::BallShop() {}
void uiManager::BallSelectRight() {}
void uiManager::BallSelectLeft() {}
void uiManager::Ballselect() {}
void uiManager::Resumemenu() {}
void uiManager::BallBuy() {}
void uiManager::bgmControl() {}
void uiManager::sfxControl() {}
void uiManager::HapticControl() {}
void uiManager::LevelFail() {}
void uiManager::AdCoins() {}
void uiManager::Nextbutton() {}
void uiManager::AdSpin() {}
void uiManager::ContinueSpin1() {}
void uiManager::ContinueSpin2() {}
void uiManager::ContinueSpin3() {}

REGISTER_COMPONENT(uiManager);
