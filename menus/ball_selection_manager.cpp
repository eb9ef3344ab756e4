/*
 * Runs the ball selection screen by keeping three things in step: the ball on show, the in-memory
 * unlock string and the stored preferences. Stepping changes PlayerNumber, and CheckBallCount then
 * picks the buttons from TempBall and hands on to SetBallDetails for mesh, material and name. A
 * ball is unlocked by coins in CheckBallBuy or by counted videos in Credit; both mark it in
 * TempBall, save the string and redraw the ball on show. Start must have run first, since it loads
 * TempBall, puts ball 1 on show and seeds the video counters.
 */
#include "menus/ball_selection_manager.h"

#include "core/game_manager.h"
#include "core/static_variables.h"
#include "engine/core/state_dump.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/menu_manager.h"
#include "menus/menu_strings.h"
#include "menus/tween_rows.h"
#include "services/bridge/bridge_manager.h"
#include "services/hub/plugin_manager.h"

using engine::GameObject;
namespace Log = engine::Log;
namespace Prefs = engine::Prefs;

REGISTER_COMPONENT(BallSelectionManager);
REGISTER_STATICS(BallSelectionManager, &BallSelectionManager::ReflectStatics);

namespace {
// Indexed by ball number less 2, like videosKey and the video buttons: ball 2 needs 3 videos, ball
// 5 needs 10. The three orders have to stay the same.
constexpr int kVideosNeeded[BallSelectionManager::kVideoBalls] = {3, 5, 7, 10};
// One character per ball, so both strings must be kBallCount (11) characters long; ball 1 is owned
// from the first run.
const char* const kFirstBallOnly = "10000000000";
const char* const kAllBalls = "11111111111";
// The preview's effect appears this far below the ball.
constexpr float kEffectDrop = 1.2f;

const std::string& UnlockKey() { return StaticVariables::TotalUnlocked_Balls; }

// Bounds-checked access to a list filled from scene data. A list that is too short gives an error
// naming the field: index 3 in a list of 3 reads "Balls has no element 3 (3 given)".
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i, const char* field) {
  // The negative test comes first because the index is later cast to an unsigned type, where -1
  // would become a huge number.
  if (i < 0 || i >= static_cast<int>(list.size())) {
    throw engine::ScriptError(std::string(field) + " has no element " + std::to_string(i) + " (" +
                              std::to_string(list.size()) + " given)");
  }
  return &list[static_cast<size_t>(i)].deref();
}
}  // namespace

// ---- creation, start, frames ----

void BallSelectionManager::Awake() {
  Instance.Reset(this);
  // The default is written before the string is read below, so a first run compares a real value.
  // A string already stored is left as it is.
  if (!Prefs::HasKey(UnlockKey())) Prefs::SetString(UnlockKey(), kFirstBallOnly);
  // Only an exact match with all eleven characters sets the flag, and nothing here clears it
  // again.
  if (Prefs::GetString(UnlockKey()) == kAllBalls) StaticVariables::Is_UnlockedBalls = true;
}

void BallSelectionManager::Start() {
  // The video-unlock buttons need a rewarded video in hand; the game scene asks for one when it
  // starts, the menu scene here.
  if (PluginManager::Instance) PluginManager::Instance->RequestRewardedVideoAd();
  engine::Tween::ScaleFrom(my_playerBall.get(), {{"x", 1},
                                                 {"y", 1},
                                                 {"z", 1},
                                                 {"time", 0.01f},
                                                 {"easetype", engine::Ease::Spring}});
  // TempBall has to be loaded before any button handler runs, because ownership checks read this
  // copy and not the preference.
  ReadUnlocks();
  PlayerNumber = 1;
  BallName->SetText(BallNames.empty() ? "" : BallNames[0]);
  menus::SetShown(Btn_Prev, false);
  for (int i = 0; i < kVideoBalls; ++i) {
    const std::string& key = videosKey[static_cast<size_t>(i)];
    // Seeds a counter only when it has no key, so progress survives a restart: with 1 video left
    // for ball 2 it stays at 1 and does not return to 3. A finished counter keeps its key and is
    // not seeded again either.
    if (!Prefs::HasKey(key)) Prefs::SetInt(key, kVideosNeeded[i]);
  }
  SetVideoCount();
}

// The turn is a fixed step per call, not scaled by elapsed time, so the speed of the preview
// follows the update rate.
void BallSelectionManager::Update() { my_playerBall->transform().Rotate({0, 2, 0}); }

// ---- the unlock string ----

void BallSelectionManager::ReadUnlocks() {
  // The padded form goes only into TempBall; the stored string stays short until the next
  // SaveUnlocks writes the whole copy back.
  const std::string stored = Prefs::GetString(UnlockKey());
  TempBall = menus::PaddedUnlocks(stored, kBallCount);
  if (stored.size() < static_cast<size_t>(kBallCount)) {
    Log::Warning("BallSelectionManager: the unlock string \"" + stored + "\" is short; read as \"" +
                 TempBall + "\"");
  }
}

void BallSelectionManager::SaveUnlocks() { Prefs::SetString(UnlockKey(), TempBall); }

// ---- stepping and details ----

void BallSelectionManager::NextBall() {
  // Stops at ball 11: from 10 the step is still taken, from 11 nothing changes and no effect
  // appears.
  if (PlayerNumber > kBallCount - 1) return;
  // The number moves first because ShowPriceCaption reads PlayerNumber itself instead of taking
  // the ball as an argument.
  ++PlayerNumber;
  CheckBallCount(PlayerNumber);
  SetVideoCount();
  ShowPriceCaption();
  ShowEffect();
}

void BallSelectionManager::PrevBall() {
  if (PlayerNumber <= 1) return;
  --PlayerNumber;
  CheckBallCount(PlayerNumber);
  SetVideoCount();
  ShowPriceCaption();
  ShowEffect();
}

void BallSelectionManager::ShowOwnedButtons() {
  menus::SetShown(NextToGamePlay_Btn, true);
  for (auto* b : {&Btn_3Video, &Btn_5Video, &Btn_7Video, &Btn_10Video, &Btn_Buy})
    menus::SetShown(*b, false);
}

// Sets the buttons for a ball from TempBall and then its looks. It does not change PlayerNumber,
// so callers pass the ball that is on show. The arrows are only ever shown here, so the early
// returns in NextBall and PrevBall are what hold the range at both ends.
void BallSelectionManager::CheckBallCount(int ball) {
  if (menus::IsOwned(TempBall, ball)) {
    ShowOwnedButtons();
  } else {
    // A locked ball 2 to 5 offers its price and only its own video button; a locked ball that
    // is not for sale offers nothing (no button of another ball stays to unlock or play it).
    const bool forSale = IsForSale(ball);
    menus::SetShown(NextToGamePlay_Btn, false);
    menus::SetShown(Btn_Buy, forSale);
    const engine::Ref<GameObject>* videos[] = {&Btn_3Video, &Btn_5Video, &Btn_7Video, &Btn_10Video};
    // Ball 4 gives index 2 and so shows only Btn_7Video; ball 8 is not for sale and shows none of
    // the four.
    for (int i = 0; i < kVideoBalls; ++i) menus::SetShown(*videos[i], forSale && i == ball - 2);
  }
  menus::SetShown(Btn_Next, true);
  if (ball >= 2) menus::SetShown(Btn_Prev, true);
  SetBallDetails(ball);
}

void BallSelectionManager::SetBallDetails(int ball) {
  // Balls 1 to 8 share mesh 3, while 9, 10 and 11 take meshes 0, 1 and 2. Mesh and material are
  // set before the name is checked, so an error at the name leaves the new look with the old
  // caption.
  Balls_Mesh_Enable(ball <= 8 ? 3 : ball - 9);
  Balls_Mat_Enable(ball - 1);
  if (ball < 1 || ball > static_cast<int>(BallNames.size()))
    throw engine::ScriptError("BallNames has no name for ball " + std::to_string(ball));
  BallName->SetText(BallNames[static_cast<size_t>(ball - 1)]);
}

void BallSelectionManager::Balls_Mat_Enable(int myMat) {
  // The material is looked up before the renderer is touched, so a bad index throws with the
  // preview unchanged.
  engine::Material* m = At(mat_Ball, myMat, "mat_Ball");
  auto* renderer = my_playerBall->GetComponentInChildren<engine::Renderer>();
  if (!renderer) throw engine::ScriptError("my_playerBall has no renderer");
  renderer->SetMaterial(m);
}

void BallSelectionManager::Balls_Mesh_Enable(int myMat) {
  engine::Mesh* mesh = At(Balls, myMat, "Balls");
  auto* filter = my_playerBall->GetComponentInChildren<engine::MeshFilter>();
  if (!filter) throw engine::ScriptError("my_playerBall has no mesh filter");
  filter->SetMesh(mesh);
}

void BallSelectionManager::ChangeBallTexs() { Balls_Mat_Enable(0); }

void BallSelectionManager::ShowEffect() {
  engine::Vector3 at = my_playerBall->transform().position() - engine::Vector3{0, kEffectDrop, 0};
  engine::Instantiate(Effect.get(), at, engine::Quaternion{});
}

void BallSelectionManager::SetVideoCount() {
  for (int i = 0; i < kVideoBalls; ++i) {
    const int left = Prefs::GetInt(videosKey[static_cast<size_t>(i)]);
    // A counter at zero or below is skipped, and its caption keeps the last text it was given.
    if (left <= 0) continue;
    At(Text_UpgradeVideoCount, i, "Text_UpgradeVideoCount")
        ->SetText("Watch " + std::to_string(left) + " Videos \n to Unlock Ball");
  }
}

// The length of BallCost decides the answer: with 5 prices, ball 5 reads element 4 and ball 6 has
// none.
std::optional<int> BallSelectionManager::PriceOf(int ball) const {
  if (ball < 1 || ball > static_cast<int>(BallCost.size())) return std::nullopt;
  return BallCost[static_cast<size_t>(ball - 1)];
}

void BallSelectionManager::ShowPriceCaption() {
  if (!IsForSale(PlayerNumber)) return;
  std::optional<int> price = PriceOf(PlayerNumber);
  if (!price) {
    Log::Error("BallSelectionManager: BallCost has no price for ball " +
               std::to_string(PlayerNumber));
    return;
  }
  if (auto* caption = Btn_Buy->GetComponentInChildren<engine::Text>(true))
    caption->SetText(" " + std::to_string(*price));
}

void BallSelectionManager::CheckBallLocks() {
  ReadUnlocks();
  for (int ball = 1; ball <= static_cast<int>(TempBall.size()); ++ball) {
    // One owned ball is enough to show the owned buttons, so the loop ends at the first; with the
    // first-run string that is ball 1.
    if (!menus::IsOwned(TempBall, ball)) continue;
    ShowOwnedButtons();
    break;
  }
}

// ---- unlocking ----

void BallSelectionManager::CheckBallBuy() {
  // Keeps a second press from charging again for a ball that is already owned.
  if (menus::IsOwned(TempBall, PlayerNumber)) return;
  std::optional<int> price = PriceOf(PlayerNumber);
  if (!price) {
    Log::Info("ball " + std::to_string(PlayerNumber) + " is not for sale");
    return;
  }
  const int coins = Prefs::GetInt("CoinsHave");
  // Having exactly the price is enough: 500 coins for a price of 500 leave 0.
  if (coins < *price) {
    Log::Info("not enough coins for ball " + std::to_string(PlayerNumber) + ": " +
              std::to_string(coins) + " of " + std::to_string(*price));
    MenuManager::Is_BalSelPage = true;
    return;
  }
  Prefs::SetInt("CoinsHave", coins - *price);
  // MarkOwned changes only the copy in memory, so the save must follow it, and the redraw comes
  // last to swap the buy and video buttons for the play button.
  menus::MarkOwned(TempBall, PlayerNumber);
  SaveUnlocks();
  CheckBallCount(PlayerNumber);
}

// The ball must be 2 to 5, since it indexes videosKey unchecked; callers pass a constant or test
// IsForSale first. Ball 4 uses "VideoForUpgrade3", which starts at 7: six credits bring it to 1,
// and the seventh stores 0, unlocks the ball and returns "0".
std::string BallSelectionManager::Credit(int ball, bool recordBall) {
  const std::string& key = videosKey[static_cast<size_t>(ball - 2)];
  const int left = Prefs::GetInt(key) - 1;
  Prefs::SetInt(key, left);
  SetVideoCount();
  if (left <= 0) {
    // The credited ball, whichever ball is on show when the video pays.
    menus::MarkOwned(TempBall, ball);
    SaveUnlocks();
    if (recordBall) Prefs::SetInt("StaticVariables.my_ballSelected", ball);
    CheckBallCount(PlayerNumber);
  }
  return std::to_string(left);
}

std::string BallSelectionManager::watchSuccessSecBall() { return Credit(2, false); }
std::string BallSelectionManager::watchSuccessThirdBall() { return Credit(3, false); }
std::string BallSelectionManager::watchSuccessFourthBall() { return Credit(4, false); }
std::string BallSelectionManager::watchSuccessFifthBall() { return Credit(5, false); }
void BallSelectionManager::WatchVideoSecBall(int) { watchSuccessSecBall(); }
void BallSelectionManager::WatchVideoThirdBall(int) { watchSuccessThirdBall(); }
void BallSelectionManager::WatchVideoFourthBall(int) { watchSuccessFourthBall(); }
void BallSelectionManager::WatchVideoFifthBall(int) { watchSuccessFifthBall(); }

// Credits the ball on show, unlike VideoWatchedSuccessfully, which credits the ball recorded when
// its video was asked for. Returns an empty string, with no counter touched, for a ball without
// one.
std::string BallSelectionManager::WatchSuccess() {
  if (!IsForSale(PlayerNumber)) return "";
  Log::Info("PlayerCount  :" + std::to_string(PlayerNumber - 2));
  return Credit(PlayerNumber, true);
}

void BallSelectionManager::WatchRewardedVideo(int index) { currentSelectedBall = index; }

void BallSelectionManager::VideoWatchedSuccessfully() {
  if (IsForSale(currentSelectedBall)) Credit(currentSelectedBall, false);
}

void BallSelectionManager::ShowBallVideo(int ball) {
  if (!IsForSale(ball)) {
    Log::Error("ball video: ball " + std::to_string(ball) +
               " has no video counter; no video shown");
    return;
  }
  // Recorded before the video is requested, so the reward finds the right ball even if the player
  // has stepped to another meanwhile.
  WatchRewardedVideo(ball);
  if (!PluginManager::Instance) {
    Log::Error("ball video: no start-up hub in this run; no video can be shown");
    return;
  }
  PluginManager::Instance->ShowRewardedVideoAd(RewardType_Pelmora::Unlock);
}

// A video watched to its reward with the Unlock placement credits the recorded ball.
void BallSelectionManager::OnEnable() {
  // The handler holds a Ref and tests it before the call, so a reward that arrives after this
  // component is gone does nothing. Rewards for other placements are ignored.
  rewardToken_ = BridgeManager_Pelmora::RewardedVideoWatched.Subscribe(
      [ref = engine::Ref<BallSelectionManager>(this)](RewardType_Pelmora placement) {
        if (placement == RewardType_Pelmora::Unlock && ref) ref->VideoWatchedSuccessfully();
      });
}

void BallSelectionManager::OnDisable() {
  if (rewardToken_ >= 0) BridgeManager_Pelmora::RewardedVideoWatched.Unsubscribe(rewardToken_);
  // A negative token means no subscription, so a second disable does not unsubscribe twice.
  rewardToken_ = -1;
}

void BallSelectionManager::OnBFBConnectSuccess() {
  menus::MarkOwned(TempBall, PlayerNumber);
  SaveUnlocks();
  SaveUnlocks();
  CheckBallCount(PlayerNumber);
}

void BallSelectionManager::ShareBtnPressedAtFb() {
  GameManager::COINSSCORE += 500;
  MenuManager::Instance->CoinsText->SetText(std::to_string(GameManager::COINSSCORE));
  GameManager::SaveScore();
}

void BallSelectionManager::NextButtonPressedAtBallSelect() {
  // Ownership is not tested here; CheckBallCount hides this button while a locked ball is on show.
  // Ball and scene name are set before the loading page is started, so they are ready for whatever
  // it leads to.
  StaticVariables::my_ballSelected = PlayerNumber;
  StaticVariables::LoadScene = "BallGame_Iron";
  MenuManager::Instance->LoadLoadingPageTo_Game();
  StaticVariables::Is_LoadedFromMenu = true;
}

// ---- declarations ----

void BallSelectionManager::Reflect(engine::Reflector& r) {
  // The strings below are the names by which fields and methods are reached from outside the
  // class. Renaming a C++ member should leave its string alone unless everything that uses the
  // name changes too.
  Behaviour::Reflect(r);
  r.f("Btn_Next", Btn_Next);
  r.f("Btn_Prev", Btn_Prev);
  r.f("my_playerBall", my_playerBall);
  r.f("Effect", Effect);
  r.f("Btn_Buy", Btn_Buy);
  r.f("Btn_3Video", Btn_3Video);
  r.f("Btn_5Video", Btn_5Video);
  r.f("Btn_7Video", Btn_7Video);
  r.f("Btn_10Video", Btn_10Video);
  r.f("mat_Ball", mat_Ball);
  r.f("NextToGamePlay_Btn", NextToGamePlay_Btn);
  r.f("BallName", BallName);
  r.f("BallCost", BallCost);
  r.f("TempBall", TempBall);
  r.f("Balls", Balls);
  r.f("BallNames", BallNames);
  r.f("Text_UpgradeVideoCount", Text_UpgradeVideoCount);

  r.m("NextBall", &BallSelectionManager::NextBall);
  r.m("PrevBall", &BallSelectionManager::PrevBall);
  r.m("CheckBallBuy", &BallSelectionManager::CheckBallBuy);
  r.m("NextButtonPressedAtBallSelect", &BallSelectionManager::NextButtonPressedAtBallSelect);
  r.m("CheckBallLocks", &BallSelectionManager::CheckBallLocks);
  r.m("CheckBallCount", &BallSelectionManager::CheckBallCount);
  r.m("SetBallDetails", &BallSelectionManager::SetBallDetails);
  r.m("Balls_Mat_Enable", &BallSelectionManager::Balls_Mat_Enable);
  r.m("Balls_Mesh_Enable", &BallSelectionManager::Balls_Mesh_Enable);
  r.m("ChangeBallTexs", &BallSelectionManager::ChangeBallTexs);
  r.m("ShowEffect", &BallSelectionManager::ShowEffect);
  r.m("SetVideoCount", &BallSelectionManager::SetVideoCount);
  r.m("WatchRewardedVideo", &BallSelectionManager::WatchRewardedVideo);
  r.m("VideoWatchedSuccessfully", &BallSelectionManager::VideoWatchedSuccessfully);
  r.m("ShowBallVideo", &BallSelectionManager::ShowBallVideo);
  r.m("WatchVideoSecBall", &BallSelectionManager::WatchVideoSecBall);
  r.m("WatchVideoThirdBall", &BallSelectionManager::WatchVideoThirdBall);
  r.m("WatchVideoFourthBall", &BallSelectionManager::WatchVideoFourthBall);
  r.m("WatchVideoFifthBall", &BallSelectionManager::WatchVideoFifthBall);
  r.m("watchSuccessSecBall", &BallSelectionManager::watchSuccessSecBall);
  r.m("watchSuccessThirdBall", &BallSelectionManager::watchSuccessThirdBall);
  r.m("watchSuccessFourthBall", &BallSelectionManager::watchSuccessFourthBall);
  r.m("watchSuccessFifthBall", &BallSelectionManager::watchSuccessFifthBall);
  r.m("WatchSuccess", &BallSelectionManager::WatchSuccess);
  r.m("OnBFBConnectSuccess", &BallSelectionManager::OnBFBConnectSuccess);
  r.m("ShareBtnPressedAtFb", &BallSelectionManager::ShareBtnPressedAtFb);
  r.m("CheckFConnect", &BallSelectionManager::CheckFConnect);
  r.m("CloseSharePopup", &BallSelectionManager::CloseSharePopup);
}

void BallSelectionManager::ReflectStatics(engine::Reflector& r) {
  r.f("Instance", Instance);
  r.f("PlayerNumber", PlayerNumber);
  r.f("currentSelectedBall", currentSelectedBall);
  r.f("videosKey", videosKey);
}

// Repeats the initial values in the class declaration, and the two must agree, or a fresh runtime
// would start differently from a fresh process. PlayerNumber 0 means no ball is on show until
// Start sets it to 1.
void BallSelectionManager::ResetStatics() {
  Instance.Reset();
  PlayerNumber = 0;
  currentSelectedBall = 1;
  videosKey = {"VideoForUpgrade1", "VideoForUpgrade2", "VideoForUpgrade3", "VideoForUpgrade4"};
}
