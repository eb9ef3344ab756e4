// Ball selection of the menu scene: one ball at a time on a turning preview (mesh, material,
// name), stepped through with next and previous arrows. Ownership is kept in the unlock string
// under the preference "TotalUnlocked_BallsB" (one character per ball); a locked ball 2 to 5
// offers a coin purchase and an unlock by a number of rewarded videos, counted down under
// "VideoForUpgrade1".."VideoForUpgrade4". An owned ball goes on to the game.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Image;
class Material;
class Mesh;
class Text;
}  // namespace engine

class BallSelectionManager : public engine::Behaviour {
 public:
  static constexpr int kBallCount = 11;  // characters of the unlock string
  static constexpr int kVideoBalls = 4;  // balls 2 to 5 unlock by videos
  // Balls 2 to 5: for sale, with a video counter; the others are never offered.
  static constexpr bool IsForSale(int ball) { return ball >= 2 && ball < 2 + kVideoBalls; }

  // ---- process-wide state ----
  static inline engine::Ref<BallSelectionManager> Instance;  // set at creation
  static inline int PlayerNumber = 0;         // the ball shown, 1 to 11
  static inline int currentSelectedBall = 1;  // the ball whose video is being watched
  static inline std::vector<std::string> videosKey = {"VideoForUpgrade1", "VideoForUpgrade2",
                                                      "VideoForUpgrade3", "VideoForUpgrade4"};

  // ---- fields (scene data unless a default is given) ----
  engine::Ref<engine::Image> Btn_Next, Btn_Prev;
  engine::Ref<engine::GameObject> my_playerBall;  // the preview: a mesh with a renderer
  engine::Ref<engine::GameObject> Effect;         // effect template shown under the ball
  engine::Ref<engine::GameObject> Btn_Buy;        // holds its price caption among its children
  engine::Ref<engine::GameObject> Btn_3Video, Btn_5Video, Btn_7Video, Btn_10Video;
  std::vector<engine::Ref<engine::Material>> mat_Ball;  // ball n's material at n - 1
  engine::Ref<engine::Image> NextToGamePlay_Btn;
  engine::Ref<engine::Text> BallName;
  std::vector<int> BallCost;  // coin price of ball n at n - 1; balls beyond it are not for sale
  std::string TempBall;       // the in-memory copy of the unlock string
  std::vector<engine::Ref<engine::Mesh>> Balls;  // 4 preview meshes
  std::vector<std::string> BallNames = {"Tango", "Magneto", "Velventine", "Galaxia",
                                        "Nova",  "test1",   "test2",      "test3",
                                        "test4", "test5",   "test6"};
  std::vector<engine::Ref<engine::Text>> Text_UpgradeVideoCount;  // captions of the 4 videos

  // ---- stepping and details ----
  void NextBall();
  void PrevBall();
  void CheckBallCount(int ball);
  void SetBallDetails(int ball);
  void Balls_Mat_Enable(int myMat);
  void Balls_Mesh_Enable(int myMat);
  void ChangeBallTexs();
  void ShowEffect();
  void SetVideoCount();
  // Reloads the unlock string and shows the owned-ball buttons.
  void CheckBallLocks();

  // ---- unlocking ----
  void CheckBallBuy();
  void WatchRewardedVideo(int index);
  void VideoWatchedSuccessfully();
  // A video-unlock button: records ball `ball` and asks the hub for a rewarded video with the
  // Unlock placement; the credit comes when that video pays out.
  void ShowBallVideo(int ball);
  void WatchVideoSecBall(int unused);
  void WatchVideoThirdBall(int unused);
  void WatchVideoFourthBall(int unused);
  void WatchVideoFifthBall(int unused);
  // One credited video each; the counter's new value as text.
  std::string watchSuccessSecBall();
  std::string watchSuccessThirdBall();
  std::string watchSuccessFourthBall();
  std::string watchSuccessFifthBall();
  std::string WatchSuccess();
  void OnBFBConnectSuccess();
  void ShareBtnPressedAtFb();
  void CheckFConnect() {}
  void CloseSharePopup() {}

  // Goes on to the game with the shown ball.
  void NextButtonPressedAtBallSelect();

  // The price of ball `ball`, or none when it is not for sale.
  std::optional<int> PriceOf(int ball) const;

  static void ReflectStatics(engine::Reflector& r);
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int rewardToken_ = -1;  // subscription to paid-out rewarded videos while enabled

  // One video credited to ball `ball` (2 to 5); at zero that ball is unlocked, and with
  // `recordBall` its number is stored too.
  std::string Credit(int ball, bool recordBall);
  void ShowPriceCaption();
  void ShowOwnedButtons();
  void SaveUnlocks();
  void ReadUnlocks();
};
