/*
 * Runs one level of the game scene from placement to its end. Awake dresses the ball and places a
 * copy of the level, Start resets display, sound and key goal, and later calls pause, end or
 * continue the play. The flags in StaticVariables carry the state: a level-end method opens its
 * panel only if the flag for that ending was set before the call. Lasting progress sits in the
 * record returned by Progress(), while key and coin counts go through Prefs. Delayed steps are
 * called by the names registered in Reflect.
 */
#include "core/game_manager.h"

#include <string>

#include "core/camera_controller.h"
#include "core/move_ui_base.h"
#include "core/player_controller.h"
#include "core/progress_bar.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/timer_script.h"
#include "core/ui_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "services/ads/iron_source_handler.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/hub/plugin_manager.h"

using engine::GameObject;
namespace Log = engine::Log;
using engine::Ref;
using engine::Vector3;

REGISTER_COMPONENT(GameManager);

namespace {

// The key-goal table by the level chosen in the menu; 1 for any other level.
constexpr int kKeysGoal[] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2, 2};

// An empty reference is passed over, so a scene may leave a panel unassigned.
void SetShown(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}

// Reads the object's own switch, not that of its parents. An empty reference counts as not shown.
bool IsShown(const Ref<GameObject>& o) {
  GameObject* g = o.get();
  return g && g->activeSelf();
}

// Returns the handler's record itself, so that changes by the callers land in it directly. The
// handler must exist before the first call, which comes as early as Awake.
SaveData& Progress() { return Singleton<SaveDataHandler>::Instance->SaveData; }

template <class T>
void SetText(const Ref<T>& t, const std::string& s) {
  if (T* p = t.get()) p->SetText(s);
}

// An audio tween of `source` to `volume` over `time` after `delay`.
void AudioTo(const Ref<engine::AudioSource>& source, float volume, float time, float delay = 0) {
  engine::AudioSource* s = source.get();
  if (!s) return;
  engine::Tween::AudioTo(
      &s->gameObject(), {{"audiosource", s}, {"volume", volume}, {"time", time}, {"delay", delay}});
}

void Play(const Ref<engine::AudioSource>& source) {
  if (engine::AudioSource* s = source.get()) s->Play();
}

void StopAudio(const Ref<engine::AudioSource>& source) {
  if (engine::AudioSource* s = source.get()) s->Stop();
}

// The ball's spring back to its play size.
void ScaleBallIn(GameObject* ball, float delay) {
  // Takes half a second to reach 0.6 on all axes from whatever size the ball has. Start runs it at
  // once, the continue after a delay.
  engine::Tween::ScaleTo(ball, {{"x", 0.6f},
                                {"y", 0.6f},
                                {"z", 0.6f},
                                {"time", 0.5f},
                                {"delay", delay},
                                {"easetype", engine::Ease::Spring}});
}

// The first live component of a class known only by name (a class of a later subsystem).
engine::Component* FindComponentNamed(const std::string& type) {
  // Matching by type name lets this code reach a component without including its class. Inactive
  // objects are skipped, as are components already marked for destruction; if several match, the
  // first in object order is returned.
  for (GameObject* g : engine::detail::AllObjects()) {
    if (!g->activeInHierarchy()) continue;
    for (const auto& c : g->components()) {
      if (c->IsAlive() && !c->state().destroyRequested && c->TypeName() == type) return c.get();
    }
  }
  return nullptr;
}

}  // namespace

// ---- pure rules ----

int GameManager::KeysGoalFor(int presentLevel) {
  // The level is the table index, and entry 0 is never read. Level 1 needs 0 keys, level 2 needs
  // 1, level 9 needs 2 and level 12 needs 1 again; level 15 is past the table and gets 1. The
  // upper bound must change along with the table's length.
  if (presentLevel >= 1 && presentLevel <= 14) return kKeysGoal[presentLevel];
  return 1;
}

int GameManager::LevelIndexFor(int levelsCompleted, int levelCount) {
  // Leaves early on an empty list, since the remainder below would divide by zero.
  if (levelCount <= 0) return -1;
  if (levelsCompleted >= 0 && levelsCompleted < levelCount) return levelsCompleted;
  // Starts over after the last level: with 20 levels, 23 completed gives index 3. The remainder of
  // a negative count is negative in C++, so -1 is moved up to 19.
  int i = levelsCompleted % levelCount;
  return i < 0 ? i + levelCount : i;
}

int GameManager::NextSkyIndex(int presLevel, int skyindex) {
  // The sky moves on only at levels divisible by 5. At level 10 sky 2 becomes 3 and sky 4 goes
  // back to 0; at level 11 the index stays.
  if (presLevel % 5 != 0) return skyindex;
  ++skyindex;
  return skyindex > 4 ? 0 : skyindex;
}

// ---- creation and start ----

void GameManager::Awake() {
  // The time scale is global, so a value left by an earlier scene would otherwise carry over into
  // this one.
  engine::Time::SetTimeScale(1);
  Instance.Reset(this);

  // The ball must already be assigned in the scene here, because the search by tag comes only in
  // Start.
  ballcount = Progress().ballindex;
  Selected_Balls_Spawn(ballcount);

  // The number of completed levels is also the index of the next one: with none completed, the
  // first entry is placed.
  int index = LevelIndexFor(Progress().levelsCompleted, static_cast<int>(Levels.size()));
  if (index < 0) {
    Log::Error("GameManager: no level objects in Levels; no level placed");
  } else if (GameObject* level = Levels[static_cast<size_t>(index)].get()) {
    // The entry in Levels serves as a template. The copy is activated explicitly, so the template
    // may itself be inactive.
    GameObject* copy = engine::Instantiate(level);
    NewLevel.Reset(copy);
    copy->SetActive(true);
  } else {
    Log::Error("GameManager: level object " + std::to_string(index) + " is empty; no level placed");
  }

  StaticVariables::Is_LevelComplete = false;
  StaticVariables::Is_GameStart = true;
  StaticVariables::Is_LevelFailed = false;

  SetShown(Key, false);
  if (engine::Text* t = MyCheckPointText.get()) t->gameObject().SetActive(false);
}

void GameManager::Start() {
  // This flag is static and would keep its value from the level played before.
  AllKeysCollected = false;
  SetText(MyCoins_Text, std::to_string(COINSSCORE));
  SetText(MyStars_Text, std::to_string(PlayerController::StarsCount));

  // Counts from 1 and is fixed here, so it still names the level being played after
  // LevelComplete_M has raised levelsCompleted.
  PresLevel = Progress().levelsCompleted + 1;

  if (GameObject* ball = my_playerBall.get()) {
    ScaleBallIn(ball, 0);
    ball->transform().SetPosition({0, 1, 0});
  }

  // Has to come before SetKeysAsGoal, because it sets the PresentLevel from which the goal is
  // looked up.
  SetDefault();

  // With a time of 0 the play music gets its volume without a fade, undoing the fade to 0 that a
  // level end makes.
  AudioTo(PlayArea_BGS, 0.45f, 0);
  StopAudio(LevelFail_BGS);
  StopAudio(LevelComp_BGS);

  int sky = Progress().skyindex;
  // An index without a material leaves the skybox as it was and logs the mismatch.
  if (sky >= 0 && sky < static_cast<int>(MySky.size())) {
    engine::RenderSettings::SetSkybox(MySky[static_cast<size_t>(sky)].get());
  } else {
    Log::Error("GameManager: sky index " + std::to_string(sky) + " has no material in MySky (" +
               std::to_string(MySky.size()) + ")");
  }

  // From here on the ball is the object tagged "Player", whatever was assigned before. Without
  // such an object the reference is empty and the ball methods do nothing to it.
  my_playerBall.Reset(GameObject::FindWithTag("Player"));
  SetKeysAsGoal();
  // The count is a stored preference and outlives the scene, so it has to be set to 0 for each
  // level.
  engine::Prefs::SetInt("CollectedKeys", 0);

  // The services live in the start scene; a game scene started on its own has none.
  if (PluginManager* hub = PluginManager::Instance.get()) hub->RequestRewardedVideoAd();
  if (IronSourceHandler* ads = IronSourceHandler::Instance.get())
    ads->ShowBanner(true, sdk::ads::BannerPosition::Bottom);

  StaticVariables::Is_GameStart = true;
}

void GameManager::SetDefault() {
  if (uiManager* ui = uiManager::instance.get()) {
    ui->MainMenu();
  } else {
    Log::Warning("GameManager: no in-game screens to show the main menu");
  }
  PresentLevel = StaticVariables::my_levelSelected;
  // Hides both the image and the page around it; LoadLevelToMenu turns the same two on again.
  if (engine::Image* bg = LoadingBG.get()) {
    bg->set_enabled(false);
    if (engine::Transform* page = bg->transform().parent()) page->gameObject().SetActive(false);
  }
}

void GameManager::SetKeysAsGoal() { targetKey = KeysGoalFor(PresentLevel); }

void GameManager::Selected_Balls_Spawn(int ballIndex) {
  GameObject* ball = my_playerBall.get();
  if (!ball) {
    Log::Error("GameManager: no ball to dress in skin " + std::to_string(ballIndex));
    return;
  }
  // The index must fit both lists, so that a skin never gets its mesh without the matching
  // material. On failure the ball keeps its present look.
  if (ballIndex < 0 || ballIndex >= static_cast<int>(NewBalls.size()) ||
      ballIndex >= static_cast<int>(NewBallsMat.size())) {
    Log::Error("GameManager: ball skin " + std::to_string(ballIndex) + " out of range (" +
               std::to_string(NewBalls.size()) + " meshes, " + std::to_string(NewBallsMat.size()) +
               " materials)");
    return;
  }
  if (auto* filter = ball->GetComponentInChildren<engine::MeshFilter>())
    filter->SetMesh(NewBalls[static_cast<size_t>(ballIndex)].get());
  if (auto* renderer = ball->GetComponentInChildren<engine::Renderer>())
    renderer->SetMaterial(NewBallsMat[static_cast<size_t>(ballIndex)].get());
}

// ---- keys, score, sky ----

void GameManager::CheckLevelComplete() {
  // Adds one key per call. With a goal of 2 the text goes from "1/2" to "2/2", and the second call
  // sets AllKeysCollected.
  int keys = engine::Prefs::GetInt("CollectedKeys") + 1;
  engine::Prefs::SetInt("CollectedKeys", keys);
  SetText(MyKeysText, std::to_string(keys) + "/" + std::to_string(targetKey));
  if (keys >= targetKey) AllKeysCollected = true;
}

void GameManager::SaveScore() {
  engine::Prefs::SetInt("TRUMBLEVOSKA", TOTALSCORE);
  // Adds to the stored balance: 100 coins held and 15 earned give 115. The method should run once
  // per level, as a second call would add the 15 again.
  engine::Prefs::SetInt("CoinsHave", engine::Prefs::GetInt("CoinsHave") + LEVELCOINS);
  TOTALSCORE = engine::Prefs::GetInt("TRUMBLEVOSKA", TOTALSCORE);
}

void GameManager::SkyBoxChange() {
  SaveData& p = Progress();
  // Changes the saved record only; the new sky is seen when a later Start reads the index. A
  // second call in the same fifth level would move it on once more.
  p.skyindex = NextSkyIndex(PresLevel, p.skyindex);
}

// ---- the ball ----

GameObject* GameManager::Ball() const { return my_playerBall.get(); }

void GameManager::SetBallKinematic(bool on) {
  GameObject* ball = Ball();
  if (!ball) {
    Log::Warning("GameManager: no ball to make " + std::string(on ? "kinematic" : "dynamic"));
    return;
  }
  // A kinematic body is not moved by forces or gravity, which is how the ball is held during
  // panels and pauses. A ball without a Rigidbody is left alone.
  if (auto* body = ball->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(on);
}

void GameManager::DeactiveBall() { SetBallKinematic(true); }
void GameManager::ActiveBall() { SetBallKinematic(false); }
void GameManager::Hide_DragCam() { ActiveBall(); }

// ---- level end ----

void GameManager::LevelComplete_M() {
  StaticVariables::Is_GameStart = false;
  // The panel test makes the completion count once: after the first call the panel is shown, so a
  // repeated call does not raise levelsCompleted again.
  if (StaticVariables::Is_LevelComplete && !StaticVariables::Is_LevelFailed &&
      !IsShown(LevelComplete_UI)) {
    SetShown(Controls_UI, false);
    SetShown(LevelComplete_UI, true);
    DeactiveBall();
    if (uiManager* ui = uiManager::instance.get()) ui->LevelComplete();
    // Moves the next Awake on to the following level.
    Progress().levelsCompleted += 1;
  }
  // The sound steps stand outside the condition and run on each call: the play music fades out
  // while the end music is brought to 0.75.
  AudioTo(PlayArea_BGS, 0, 0.75f);
  AudioTo(LevelComp_BGS, 0.75f, 0.75f);
  // Playback starts 0.2 s later in LC_Sounds, which is found by its registered name.
  CallLater("LC_Sounds", 0.2f);
}

void GameManager::LC_Sounds() {
  Play(LevelComp_BGS);
  AudioTo(LevelComp_BGS, 0.75f, 0.75f);
}

void GameManager::LevelFail_M() {
  // The caller sets Is_LevelFailed beforehand and leaves Is_GameStart on. Both are cleared inside,
  // so a repeated call does not open the panel again unless they are set anew.
  if (StaticVariables::Is_LevelFailed && !StaticVariables::Is_LevelComplete &&
      !IsShown(LevelFail_UI) && StaticVariables::Is_GameStart) {
    SetShown(Controls_UI, false);
    SetShown(LevelFail_UI, true);
    DeactiveBall();
    StaticVariables::Is_GameStart = false;
    StaticVariables::Is_LevelFailed = false;
  }
  AudioTo(PlayArea_BGS, 0, 0.75f);
  AudioTo(LevelFail_BGS, 0.75f, 0.75f);
  CallLater("LF_Sounds", 0.2f);

  std::string level = std::to_string(PresentLevel);
  // The analytics services may be absent, in which case the failure is simply not reported. Both
  // reports use PresentLevel, the level chosen in the menu, rather than PresLevel.
  if (auto* ga = GameAnalytics_Handler_Pelmora::Instance.get())
    ga->progressionEvent(sdk::analytics::ProgressionStatus::Fail, "level_" + level);
  if (auto* a = AnalyticsHandler_Pelmora::Instance.get()) a->SetReachedPage("level_fail_" + level);
}

void GameManager::LF_Sounds() {
  Play(LevelFail_BGS);
  AudioTo(LevelFail_BGS, 0.75f, 0.75f, 5);
}

void GameManager::ResumeForLife_M() {
  // Play stops even if the condition below fails; the flag Is_ResumedAtSavePoint decides whether
  // the save-point panel is offered.
  StaticVariables::Is_GameStart = false;
  if (StaticVariables::Is_ResumedAtSavePoint && !StaticVariables::Is_LevelFailed &&
      !StaticVariables::Is_LevelComplete) {
    DeactiveBall();
    SetShown(Controls_UI, false);
    SetShown(SavePoint_UI, true);
    StaticVariables::Is_LevelFailed = false;
  }
}

void GameManager::ContinueBtnAtSavePoint_Pressed() {
  // Has to run before resetturn below: it rebuilds the camera offset from its base, which would
  // wipe out a turn made earlier.
  if (CameraController* cam = CameraController::Instance.get()) cam->SlideViewSaved();
  SetShown(SavePoint_UI, false);

  GameObject* ball = Ball();
  if (GameObject* point = Savepoints::ActiveSavePoint()) {
    // The ball is placed 0.3 above the save point's position, and the camera offset is then turned
    // using the point's yaw.
    if (ball) ball->transform().SetPosition(point->transform().position() + Vector3{0, 0.3f, 0});
    if (CameraController* cam = CameraController::Instance.get())
      cam->resetturn(point->transform().eulerAngles().y);
  } else if (Savepoints::noSavePoints) {
    // With no active save point, and only if noSavePoints is set, the ball goes back to the start
    // object. The camera then takes the rotation of savePointObj1 instead of a turned offset.
    if (GameObject* start = Savepoints::savePointObj.get()) {
      if (ball) ball->transform().SetPosition(start->transform().position() + Vector3{0, 0.3f, 0});
    } else {
      Log::Warning("GameManager: no start object to continue at");
    }
    GameObject* camera = GameObject::FindWithTag("MainCamera");
    GameObject* first = Savepoints::savePointObj1.get();
    if (camera && first) camera->transform().SetRotation(first->transform().rotation());
  }

  // The spring waits 0.5 s and lasts 0.5 s, so it ends at about 1 s, just when ActiveBall is due.
  // Until then the ball is held kinematic.
  if (ball) ScaleBallIn(ball, 0.5f);
  DeactiveBall();

  StaticVariables::Is_GameStart = true;
  SetShown(Controls_UI, true);
  SetShown(SavePoint_UI, false);
  CallLater("ActiveBall", 1);

  // The falling plates come back (their holder belongs to the level obstacles).
  if (engine::Component* plates = FindComponentNamed("FallingPlatesReset"))
    plates->CallByName("StepsResett");

  // Comes last, because the steps above still read the save point that was active.
  Savepoints::ResetToStart();
}

void GameManager::CancelResumeForLife_M() { Savepoints::ResetToStart(); }

// ---- panels ----

void GameManager::AllMayam() {
  // Hides the five play panels; the loading page is separate and keeps its state.
  SetShown(SavePoint_UI, false);
  SetShown(LevelFail_UI, false);
  SetShown(LevelComplete_UI, false);
  SetShown(Pause_UI, false);
  SetShown(Controls_UI, false);
}

void GameManager::PauseGo() {
  // Does not release the ball that PauseCome made kinematic; that takes a separate call of
  // ActiveBall or Hide_DragCam.
  StaticVariables::Is_GameStart = true;
  SetShown(Controls_UI, true);
  SetShown(Pause_UI, false);
}

void GameManager::PauseCome() {
  // The direction is cleared so that input held at the moment of the pause is not still stored
  // when play goes on.
  if (PlayerController* p = PlayerController::Instance.get()) p->moveDirection = Vector3{};
  StaticVariables::Is_GameStart = false;
  SetShown(Controls_UI, false);
  SetShown(Pause_UI, true);
  DeactiveBall();
}

void GameManager::ShowSharePopUp() { SetShown(LevelComplete_UI, false); }
void GameManager::ShowRatePopUp() { SetShown(LevelComplete_UI, false); }
void GameManager::CloseAllShowRatePopUp() {}

void GameManager::enablecamtriggers() {
  if (GameObject* t = GameObject::FindWithTag("camleft")) t->SetActive(true);
}

void GameManager::LevelsTimeSettings() {
  TimerScript* timer = TimerScript::myScript.get();
  if (!timer) {
    Log::Warning("GameManager: no level timer to set");
    return;
  }
  // PresentLevel is used as the index without a shift: level 3 reads the fourth entry. Without an
  // entry the timer keeps the time it has.
  if (PresentLevel < 0 || PresentLevel >= static_cast<int>(TimeLevel_Values.size())) {
    Log::Error("GameManager: no level time for level " + std::to_string(PresentLevel) + " (" +
               std::to_string(TimeLevel_Values.size()) + " entries)");
    return;
  }
  timer->TimeInSec = static_cast<float>(TimeLevel_Values[static_cast<size_t>(PresentLevel)]);
}

void GameManager::TestLevelFunction() {
  StaticVariables::my_levelSelected = 4;
  StaticVariables::my_ballSelected = 1;
}

// ---- effects ----

void GameManager::EffectsAtBall(int index, Vector3 offset, float lifetime) {
  if (index < 0 || index >= static_cast<int>(AtBallEffect.size())) {
    Log::Error("GameManager: no effect template " + std::to_string(index) + " in AtBallEffect (" +
               std::to_string(AtBallEffect.size()) + ")");
    return;
  }
  GameObject* ball = Ball();
  GameObject* effect = AtBallEffect[static_cast<size_t>(index)].get();
  if (!ball || !effect) return;
  // The position is taken once, so all copies made by this call lie on top of each other and do
  // not follow the ball.
  Vector3 at = ball->transform().position() + offset;
  // One pass per element of the list, as the effects have always layered.
  for (size_t i = 0; i < AtBallEffect.size(); ++i) {
    // Activates the template so that its copies start active; the template itself stays active
    // afterwards.
    effect->SetActive(true);
    GameObject* copy = engine::Instantiate(effect, at, engine::Quaternion{});
    // A lifetime of 0 sets no timed removal, and the copies remain until something else removes
    // them.
    if (lifetime > 0) engine::Destroy(copy, lifetime);
  }
}

void GameManager::ShowEffectTwo() { EffectsAtBall(0, {}, 0); }
void GameManager::CoinEffect() { EffectsAtBall(1, {}, 0); }
void GameManager::ShowGlassEffect() { EffectsAtBall(2, {}, 3); }
// Uses the same template as ShowGlassEffect, but one unit lower, below the ball's centre.
void GameManager::ShowGlassEffectAtPlates() { EffectsAtBall(2, {0, -1, 0}, 3); }
void GameManager::ShowWoodEffectAtPlates() { EffectsAtBall(3, {0, -1, 0}, 3); }

// ---- back to the menu ----

void GameManager::LoadLoadingPageTo_Menu() {
  // First step of the way to the menu: the page parts start moving, LoadLevelToMenu follows after
  // 0.3 s, and its tween waits 0.5 s and runs 0.5 s. The load is therefore requested about 1.3 s
  // after this call.
  for (const auto& item : LoadingPageStuff) {
    GameObject* g = item.get();
    if (!g) continue;
    if (auto* move = g->GetComponent<MoveUIBase>()) move->CallStart();
  }
  CallLater("LoadLevelToMenu", 0.3f);
}

void GameManager::LoadLevelToMenu() {
  if (engine::Image* bg = LoadingBG.get()) {
    bg->set_enabled(true);
    if (engine::Transform* page = bg->transform().parent()) page->gameObject().SetActive(true);
  }
  // Without this flag the loading page is shown, but no load is started from here.
  if (!StaticVariables::Is_LoadedFromGame) return;
  engine::Tween::ValueTo(&gameObject(), {{"from", 0},
                                         {"to", 1},
                                         {"time", 0.5f},
                                         {"delay", 0.5f},
                                         {"easetype", engine::Ease::Linear},
                                         {"onupdate", "FillAmountValueToMenu"}});
}

void GameManager::FillAmountValueToMenu(float value) {
  // Receives each tween value and ignores those below 1, so the tween serves as a timer and the
  // load is requested at its end.
  if (value < 1) return;
  auto op = engine::SceneManager::LoadSceneAsync("Menu");
  // The bar gets the running operation so that it can follow the load; without a bar the load goes
  // on all the same.
  if (ProgressBar* bar = ProgressBar::Instance()) {
    bar->AsyncOperationObj = op;
  } else {
    Log::Warning("GameManager: no loading bar to show the menu's load");
  }
}

// ---- declarations ----

void GameManager::Reflect(engine::Reflector& r) {
  r.f("Levels", Levels);
  r.f("my_playerBall", my_playerBall);
  r.f("LevelFail_UI", LevelFail_UI);
  r.f("LevelComplete_UI", LevelComplete_UI);
  r.f("Pause_UI", Pause_UI);
  r.f("Controls_UI", Controls_UI);
  r.f("SavePoint_UI", SavePoint_UI);
  r.f("LoadingBG", LoadingBG);
  r.f("LoadingPageStuff", LoadingPageStuff);
  r.f("AtBallEffect", AtBallEffect);
  r.f("MyCoins_Text", MyCoins_Text);
  r.f("MyStars_Text", MyStars_Text);
  r.f("MyKeysText", MyKeysText);
  r.f("MyCheckPointText", MyCheckPointText);
  r.f("PlayArea_BGS", PlayArea_BGS);
  r.f("LevelFail_BGS", LevelFail_BGS);
  r.f("LevelComp_BGS", LevelComp_BGS);
  r.f("TimeLevel_Values", TimeLevel_Values);
  r.f("Key", Key);
  r.f("MySky", MySky);
  r.f("Amounts", Amounts);
  r.f("NewBalls", NewBalls);
  r.f("NewBallsMat", NewBallsMat);
  r.f("PresLevel", PresLevel);
  r.f("ballcount", ballcount);
  r.f("NewLevel", NewLevel);

  // CallLater and the tween callbacks find methods by these strings, for example "LC_Sounds",
  // "ActiveBall" and "FillAmountValueToMenu". Renaming one means changing the string at its caller
  // as well.
  r.m("LoadLoadingPageTo_Menu", &GameManager::LoadLoadingPageTo_Menu);
  r.m("AllMayam", &GameManager::AllMayam);
  r.m("PauseGo", &GameManager::PauseGo);
  r.m("LevelFail_M", &GameManager::LevelFail_M);
  r.m("LevelComplete_M", &GameManager::LevelComplete_M);
  r.m("ResumeForLife_M", &GameManager::ResumeForLife_M);
  r.m("ContinueBtnAtSavePoint_Pressed", &GameManager::ContinueBtnAtSavePoint_Pressed);
  r.m("CheckLevelComplete", &GameManager::CheckLevelComplete);
  r.m("Selected_Balls_Spawn", &GameManager::Selected_Balls_Spawn);
  r.m("SkyBoxChange", &GameManager::SkyBoxChange);
  r.m("DeactiveBall", &GameManager::DeactiveBall);
  r.m("ActiveBall", &GameManager::ActiveBall);
  r.m("ShowEffectTwo", &GameManager::ShowEffectTwo);
  r.m("CoinEffect", &GameManager::CoinEffect);
  r.m("ShowGlassEffect", &GameManager::ShowGlassEffect);
  r.m("ShowGlassEffectAtPlates", &GameManager::ShowGlassEffectAtPlates);
  r.m("ShowWoodEffectAtPlates", &GameManager::ShowWoodEffectAtPlates);
  r.m("SetKeysAsGoal", &GameManager::SetKeysAsGoal);
  r.m("SetDefault", &GameManager::SetDefault);
  r.m("PauseCome", &GameManager::PauseCome);
  r.m("CancelResumeForLife_M", &GameManager::CancelResumeForLife_M);
  r.m("ShowSharePopUp", &GameManager::ShowSharePopUp);
  r.m("ShowRatePopUp", &GameManager::ShowRatePopUp);
  r.m("Hide_DragCam", &GameManager::Hide_DragCam);
  r.m("enablecamtriggers", &GameManager::enablecamtriggers);
  r.m("LevelsTimeSettings", &GameManager::LevelsTimeSettings);
  r.m("TestLevelFunction", &GameManager::TestLevelFunction);
  r.m("CloseAllShowRatePopUp", &GameManager::CloseAllShowRatePopUp);
  r.m("LF_Sounds", &GameManager::LF_Sounds);
  r.m("LC_Sounds", &GameManager::LC_Sounds);
  r.m("LoadLevelToMenu", &GameManager::LoadLevelToMenu);
  r.m("FillAmountValueToMenu", &GameManager::FillAmountValueToMenu);
}

// Lists the same static fields that ResetStatics clears; a new one belongs in both, or the dump
// and the reset no longer agree.
void GameManager::ReflectStatics(engine::Reflector& r) {
  r.f("Instance", Instance);
  r.f("TOTALSCORE", TOTALSCORE);
  r.f("LEVELSCORE", LEVELSCORE);
  r.f("COINSSCORE", COINSSCORE);
  r.f("LEVELCOINS", LEVELCOINS);
  r.f("StarsDisplayCount", StarsDisplayCount);
  r.f("LEVELKEYS", LEVELKEYS);
  r.f("PresentLevel", PresentLevel);
  r.f("targetKey", targetKey);
  r.f("AllKeysCollected", AllKeysCollected);
}

nlohmann::json GameManager::DumpStatics() { return DumpStaticFields(&ReflectStatics); }

// Statics outlive the scene and its objects, so they need this explicit return to their starting
// values. Stored preferences and the saved record are not touched.
void GameManager::ResetStatics() {
  Instance.Reset();
  TOTALSCORE = LEVELSCORE = COINSSCORE = LEVELCOINS = StarsDisplayCount = LEVELKEYS = 0;
  PresentLevel = targetKey = 0;
  AllKeysCollected = false;
}
