// The UI fade, slide and scale components and the small widgets: fades by value tween, the
// entrance and its reverse, the for-ever pulses, the save-point caption, the pointing hand, the
// social pop-up, the timer's formats and steps, and the loading bar.
#include <gtest/gtest.h>

#include "core/alpha_script.h"
#include "core/check_point_word.h"
#include "core/instructions_page.h"
#include "core/move_ui_base.h"
#include "core/progress_bar.h"
#include "core/scale_effect.h"
#include "core/timer_script.h"
#include "core/tween_free_cash_buttons.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

using engine::GameObject;
using engine::Runtime;
using engine::Vector3;
using Formats = TimerScript::TimeFormats;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The time is rounded to whole frames, so 0.25 s runs 15 frames and 0.92 s runs 55, which is
// 0.9167 s. Waits near the end of a tween have to be chosen with that rounding in mind.
void RunFor(float seconds) {
  Runtime::Get().Run(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
}

}  // namespace

// ---- timer formats (no UI needed) ----

TEST(TimerFormat, EachFormatPadsMinutesAndSecondsButNotTheMillisecondDigits) {
  // The rows pin two rules. The last number is printed as it comes, so 5 gives "5s" and not "05s".
  // Auto shows the minutes only when there are some: 1 min 0 s gives "01:00:0s", while 0 min 59 s
  // gives "59:37s".
  struct Case {
    Formats format;
    int min, sec, ms;
    const char* text;
  } cases[] = {
      {Formats::SS, 0, 7, 84, "07"},
      {Formats::SS_MS, 0, 1, 84, "01:84s"},
      {Formats::SS_MS, 0, 0, 0, "00:0s"},
      {Formats::MM_SS, 3, 5, 10, "03:05"},
      {Formats::MM_SS_MS, 1, 16, 0, "01:16:0s"},
      {Formats::MM_SS_MS, 12, 40, 5, "12:40:5s"},
      {Formats::Auto, 1, 0, 0, "01:00:0s"},
      {Formats::Auto, 0, 59, 37, "59:37s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimerScript::Format(c.format, c.min, c.sec, c.ms), c.text)
        << static_cast<int>(c.format) << " " << c.min << ":" << c.sec << ":" << c.ms;
  }
}

TEST(ProgressBarFill, ProgressIsScaledByOnePointOneFiveAndClamped) {
  EXPECT_FLOAT_EQ(ProgressBar::FillFor(0), 0);
  EXPECT_NEAR(ProgressBar::FillFor(0.5f), 0.575f, 1e-6);
  // 0.87 * 1.15 is 1.0005, just over the clamp, so this is about the lowest progress that fills
  // the bar.
  EXPECT_FLOAT_EQ(ProgressBar::FillFor(0.87f), 1);  // shows as a full bar
  EXPECT_FLOAT_EQ(ProgressBar::FillFor(0.9f), 1);
}

using engine::Color;
using engine::Image;
using engine::Text;

namespace {

// The runtime is reset on both sides of each test, so objects and running tweens from one test
// can't act on the next. Pointers to engine objects must not be kept across a reset.
class UiComponents : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }

  // Makes a new object that carries just the graphic, and callers reach the object through
  // gameObject() to add the script under test. Red, green and blue are fixed at unequal values so
  // that a test can tell whether a fade touched more than the alpha.
  template <class G>
  G* Graphic(const char* name, float alpha) {
    GameObject* g = GameObject::Create(name);
    G* graphic = g->AddComponent<G>();
    graphic->SetColor(Color(0.2f, 0.4f, 0.6f, alpha));
    return graphic;
  }
};

float Alpha(const engine::Graphic* g) { return g->color().a; }

}  // namespace

// ---- AlphaScript ----

TEST_F(UiComponents, ImageFadeThatNeedsImageFalseEndsInactiveButATextFadeStaysActive) {
  Image* image = Graphic<Image>("Image", 1);
  auto* imageFade = image->gameObject().AddComponent<AlphaScript>();
  imageFade->TimeInSec = 0.5f;
  imageFade->IsNeedImageFalse = true;
  Text* text = Graphic<Text>("Text", 1);
  auto* textFade = text->gameObject().AddComponent<AlphaScript>();
  textFade->IsText = true;
  textFade->TimeInSec = 0.5f;
  // The same flag as on the image, so the different endings below come from IsText alone.
  textFade->IsNeedImageFalse = true;

  imageFade->AlphFade();
  textFade->AlphFade();
  RunFor(0.25f);
  EXPECT_NEAR(Alpha(image), 0.5f, 0.05f);  // linear
  EXPECT_NEAR(Alpha(text), 0.5f, 0.05f);
  EXPECT_EQ(image->color().r, 0.2f);  // only the alpha changes
  // 0.65 s have now passed, beyond the 0.5 s fade, so the end step has run as well as the last
  // value step.
  RunFor(0.4f);
  EXPECT_FALSE(image->gameObject().activeSelf());
  EXPECT_EQ(Alpha(image), 0);
  EXPECT_TRUE(text->gameObject().activeSelf());
  EXPECT_EQ(Alpha(text), 0);
}

TEST_F(UiComponents, TwoFadesRunSideBySideAndTheLastToEndSetsTheAlphaCurrentAtItsEnd) {
  Text* text = Graphic<Text>("Caption", 0);
  auto* fade = text->gameObject().AddComponent<AlphaScript>();
  fade->IsText = true;
  fade->TimeInSec = 1;
  fade->AlphaValue = 1;
  fade->AlphFade();
  RunFor(0.5f);
  fade->AlphaValue = 0.3f;
  // Starting a fade does not cancel the one in progress. The first runs from 0 s to 1 s, the
  // second from 0.5 s to 1.5 s, and both write the same alpha while they overlap.
  fade->AlphFade();  // from the alpha of this moment towards 0.3
  RunFor(0.25f);
  EXPECT_EQ(engine::Tween::Count(&text->gameObject()), 2);
  RunFor(0.45f);  // the first has ended; the second still runs
  EXPECT_EQ(engine::Tween::Count(&text->gameObject()), 1);
  // Changed at 1.2 s, while the second fade is still heading for 0.3. The end step reads the field
  // afresh, so the text finishes at 0.8 and not at the value the tween was given.
  fade->AlphaValue = 0.8f;
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(Alpha(text), 0.8f);
}

TEST_F(UiComponents, AlphaScriptFadesOnStartAndLogsAMissingGraphic) {
  Image* image = Graphic<Image>("Backdrop", 0);
  auto* fade = image->gameObject().AddComponent<AlphaScript>();
  // Setting this after AddComponent is early enough, because the fade on start waits for the first
  // update.
  fade->IsOnStart = true;
  fade->AlphaValue = 0.85f;
  fade->TimeInSec = 0.2f;
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(Alpha(image), 0.85f);
  EXPECT_EQ(AlphaScript::myScript.get(), fade);

  // Created only now, so the count below covers nothing but the object without a graphic. The size
  // check is an ASSERT because the next line indexes the first error.
  testsupport::Capture capture;
  auto* bare = GameObject::Create("Bare")->AddComponent<AlphaScript>();
  bare->IsText = true;
  bare->AlphFade();
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("no Text"), std::string::npos);
}

// ---- MoveUIBase ----

struct SlideCase {
  int addValue;
  // Both are x positions for an element whose home is x = 10: where it waits before the entrance,
  // and where Reverse leaves it.
  float waits, reversesTo;
};
// Googletest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the same namespace as SlideCase.
void PrintTo(const SlideCase& c, std::ostream* os) { *os << "addValue " << c.addValue; }

class MoveUISlide : public UiComponents, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(MoveUISlide, WaitsAddValueToTheLeftSlidesHomeAndReversesOneUnit) {
  const SlideCase c = GetParam();
  // The batch holds back the components' start-up until EndBatch. MoveUIBase works out its waiting
  // place at that moment, so position, direction and addValue must all be set inside the batch.
  Runtime::Get().BeginBatch();
  Image* image = Graphic<Image>("Button", 1);
  image->transform().SetPosition({10, 2, 0});
  auto* move = image->gameObject().AddComponent<MoveUIBase>();
  move->xDir = true;
  move->left = true;
  move->addValue = c.addValue;
  move->time = 0.5f;
  Runtime::Get().EndBatch();

  EXPECT_FLOAT_EQ(image->transform().position().x, c.waits);
  // The home x is remembered before the element is moved aside, and the entrance slides back to
  // it.
  EXPECT_FLOAT_EQ(move->_val, 10);
  move->CallStart();
  RunFor(0.6f);
  EXPECT_NEAR(image->transform().position().x, 10, 1e-4);
  move->Reverse();
  RunFor(0.6f);
  EXPECT_NEAR(image->transform().position().x, c.reversesTo, 1e-4);
  EXPECT_FLOAT_EQ(image->transform().position().y, 2);
}

// An addValue of 0 waits one unit away, just as 1 does, and 3 waits at 10 - 3 = 7. Reverse ignores
// the distance and goes one unit out, to 9, in all three cases.
INSTANTIATE_TEST_SUITE_P(AddValues, MoveUISlide,
                         ::testing::Values(SlideCase{0, 9, 9}, SlideCase{1, 9, 9},
                                           SlideCase{3, 7, 9}),
                         [](const auto& info) {
                           // Test names may hold only letters and digits here and must be unique,
                           // so a negative or repeated addValue would need another naming scheme.
                           return "AddValue" + std::to_string(info.param.addValue);
                         });

TEST_F(UiComponents, AFadingElementFadesInTimeLessATenthAndNeverSlidesFromCallStart) {
  Runtime::Get().BeginBatch();
  Image* image = Graphic<Image>("Panel", 0.25f);
  image->transform().SetPosition({4, 0, 0});
  auto* move = image->gameObject().AddComponent<MoveUIBase>();
  move->xDir = true;
  move->alphaFade = true;
  move->effectType = engine::Ease::Linear;
  Runtime::Get().EndBatch();
  EXPECT_FLOAT_EQ(move->time, 1);
  EXPECT_FLOAT_EQ(move->alphaVal, 1);
  EXPECT_FLOAT_EQ(move->_textColor.a, 0.25f);  // an image remembers its alpha

  move->CallStart();
  // 55 frames are 0.9167 s, past the 0.9 s fade but short of the full second. A fade over the
  // whole time would still be near 0.94 here, so the exact check for 1 tells the two apart.
  RunFor(0.92f);
  EXPECT_FLOAT_EQ(Alpha(image), 1);                     // 0.9 s
  EXPECT_FLOAT_EQ(image->transform().position().x, 5);  // still waiting to the right

  // The reverse fades towards the remembered alpha over the whole time, then snaps to 0.
  move->Reverse();
  RunFor(0.5f);
  // Halfway from 1 to the remembered 0.25 is 0.625. A fade aimed straight at 0 would read 0.5,
  // well outside the tolerance.
  EXPECT_NEAR(Alpha(image), 0.625f, 0.03f);
  RunFor(0.6f);
  EXPECT_EQ(Alpha(image), 0);
}

TEST_F(UiComponents, DirectPlayTextFadeStartsFromTheSceneAlphaWhileTheTextStartsInvisible) {
  Runtime::Get().BeginBatch();
  Text* text = Graphic<Text>("Title", 0.5f);
  auto* move = text->gameObject().AddComponent<MoveUIBase>();
  move->alphaFade = true;
  move->IsText = true;
  move->directPlay = true;
  move->time = 0.6f;
  move->effectType = engine::Ease::Linear;
  // For a text this colour is supplied by the caller, unlike the image case, where the alpha is
  // taken from the graphic. Its red replaces the scene colour at start-up.
  move->_textColor = Color(1, 0, 0, 1);
  Runtime::Get().EndBatch();
  EXPECT_EQ(text->color(), Color(1, 0, 0, 0));  // invisible until the first update
  Runtime::Get().Tick(kFrame);
  // The fade lasts 0.6 - 0.1 = 0.5 s and covers the 0.5 between the scene alpha and 1, so one
  // frame adds about 0.017. Starting from the invisible text would give about 0.03 instead.
  EXPECT_NEAR(Alpha(text), 0.5f + 0.5f * kFrame / 0.5f, 0.02f);  // from the scene's 0.5
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(Alpha(text), 1);
}

TEST_F(UiComponents, PopAndShrinkAndMoveToPoint) {
  Runtime::Get().BeginBatch();
  Image* image = Graphic<Image>("Badge", 1);
  image->transform().SetLocalScale({2, 2, 1});
  auto* move = image->gameObject().AddComponent<MoveUIBase>();
  move->popup = true;
  move->moveToPos = true;
  move->_pos = Vector3(3, 4, 0);
  move->time = 0.5f;
  Runtime::Get().EndBatch();
  EXPECT_FLOAT_EQ(move->_val, 1.5f);  // the local x scale less 0.5
  // One call plays both effects, since the pop and the move are separate flags and not
  // alternatives.
  move->CallStart();
  Runtime::Get().Tick(kFrame);
  EXPECT_LT(image->transform().localScale().x, 1.6f);  // jumped to the pop scale
  RunFor(0.6f);
  EXPECT_NEAR(image->transform().localScale().x, 2, 1e-4);
  EXPECT_NEAR(image->transform().position().y, 4, 1e-4);

  // The flags are read when CallStart runs, so the same component can be switched to another
  // effect after creation. The shrink then uses the 1.5 already held in _val, for x and y but not
  // z.
  move->popup = false;
  move->moveToPos = false;
  move->scale = true;
  move->CallStart();
  RunFor(0.6f);
  EXPECT_NEAR(image->transform().localScale().x, 1.5f, 1e-4);
  EXPECT_NEAR(image->transform().localScale().y, 1.5f, 1e-4);
  EXPECT_FLOAT_EQ(image->transform().localScale().z, 1);
}

TEST_F(UiComponents, CallWithReverseSlidesInThenOutAfterTimePlusOneSecond) {
  Runtime::Get().BeginBatch();
  Image* image = Graphic<Image>("Toast", 1);
  auto* move = image->gameObject().AddComponent<MoveUIBase>();
  move->yDir = true;
  move->up = true;
  move->time = 0.5f;
  Runtime::Get().EndBatch();
  EXPECT_FLOAT_EQ(image->transform().position().y, 1);
  move->CallWithReverse();
  // The slide in ends at 0.5 s and the way out begins at 0.5 + 1 = 1.5 s, so at 1.4 s the element
  // must still be at home. The next wait reaches 2.2 s, after the return ends at 2 s.
  RunFor(1.4f);
  EXPECT_NEAR(image->transform().position().y, 0, 1e-4);
  RunFor(0.8f);
  EXPECT_NEAR(image->transform().position().y, 1, 1e-4);
}

// ---- ScaleEffect ----

TEST_F(UiComponents, ScaleEffectWithBothFlagsOnlyRotatesAndAPulseGoesOnForEver) {
  GameObject* spinner = GameObject::Create("Spinner");
  auto* both = spinner->AddComponent<ScaleEffect>();
  both->Is_Rotate = both->Is_Scale = true;
  // A scale target far from 1, so that any scaling on the spinner would show up in the exact
  // comparison below.
  both->_val = 3;
  both->_time = 0.5f;
  GameObject* pulse = GameObject::Create("Pulse");
  auto* scale = pulse->AddComponent<ScaleEffect>();
  scale->Is_Scale = true;
  scale->_val = 1.5f;
  scale->_time = 0.5f;

  RunFor(1);
  EXPECT_EQ(spinner->transform().localScale(), Vector3(1, 1, 1));
  EXPECT_NEAR(spinner->transform().eulerAngles().y, 30, 1);  // halfway to 60 in 2 s
  RunFor(2.5f);
  // At 3.5 s the turn has gone 2 s out and 1.5 s back at 30 degrees a second: 60 - 45 = 15.
  EXPECT_NEAR(spinner->transform().eulerAngles().y, 15, 1);  // on its way back
  RunFor(0.25f);  // the pulse has turned back several times and is still going
  const float s = pulse->transform().localScale().x;
  // A pulse that had stopped would rest at 1 or 1.5. Both lie outside these bounds, so the pair
  // shows that it is still moving.
  EXPECT_GT(s, 1.05f);
  EXPECT_LT(s, 1.45f);
}

// ---- CheckPointWord ----

TEST_F(UiComponents, CaptionPopsInFadesInAndIsGoneTwoSecondsLater) {
  Runtime::Get().BeginBatch();
  Text* caption = Graphic<Text>("Caption", 0);
  auto* fade = caption->gameObject().AddComponent<AlphaScript>();
  fade->IsText = true;
  fade->TimeInSec = 0.3f;
  caption->gameObject().AddComponent<CheckPointWord>()->Point_Check = caption;
  Runtime::Get().EndBatch();
  // Long enough for the whole first showing to finish, so the second one starts from zero scale
  // and zero alpha.
  RunFor(3);
  EXPECT_EQ(caption->transform().localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(Alpha(caption), 0);

  // Shown again (as the ball does at a save point).
  caption->gameObject().SetActive(false);
  // Enabling the object replays the whole sequence, and the times below count from here.
  caption->gameObject().SetActive(true);
  RunFor(0.6f);
  EXPECT_NEAR(caption->transform().localScale().x, 1, 0.01f);
  EXPECT_FLOAT_EQ(Alpha(caption), 0.8f);
  // Now 1.4 s after the showing began. The fade out starts at 1 s and takes 0.3 s, so it is over,
  // while the scale is untouched until 2 s.
  RunFor(0.8f);  // Default ran at 1 s: faded out, still full size
  EXPECT_FLOAT_EQ(Alpha(caption), 0);
  EXPECT_NEAR(caption->transform().localScale().x, 1, 0.01f);
  RunFor(0.7f);
  EXPECT_EQ(caption->transform().localScale(), Vector3(0, 0, 0));
  // The caption is hidden by its scale and alpha alone, which is why a new showing switches the
  // object off and on.
  EXPECT_TRUE(caption->gameObject().activeSelf());
}

// ---- InstructionsPage and TweenFreeCashButtons ----

TEST_F(UiComponents, TheHandSwingsToLocalXMinus110AndBackWhileThePageIsShown) {
  GameObject* page = GameObject::Create("Tutorial");
  GameObject* hand = GameObject::Create("Hand");
  hand->transform().SetParent(&page->transform());
  hand->transform().SetLocalPosition({50, 0, 0});
  // The page is inactive while the component is added, so Hand is in place before the page is
  // shown and the swing begins.
  page->SetActive(false);
  auto* instructions = page->AddComponent<InstructionsPage>();
  instructions->Hand = hand;
  page->SetActive(true);
  RunFor(1);
  EXPECT_EQ(InstructionsPage::Instance.get(), instructions);
  // Each way takes one second. The tolerance of 1 on a path of 160 units leaves room for the frame
  // in which the hand turns.
  EXPECT_NEAR(hand->transform().localPosition().x, -110, 1);
  RunFor(1);
  EXPECT_NEAR(hand->transform().localPosition().x, 50, 1);
}

TEST_F(UiComponents, ClosedPopupStaysActiveAtZeroWidthAndOpensAgainFromZero) {
  GameObject* panel = GameObject::Create("SocialButtons");
  panel->transform().SetLocalScale({1, 1, 1});
  auto* buttons = GameObject::Create("FreeCash")->AddComponent<TweenFreeCashButtons>();
  buttons->SociolBtns_Popup = panel;
  buttons->Close_Popup();
  RunFor(0.15f);
  // Only x is closed. Keeping y and z at 1 lets the opening restore the panel by tweening the
  // width alone.
  EXPECT_EQ(panel->transform().localScale(), Vector3(0, 1, 1));
  EXPECT_TRUE(panel->activeSelf());
  buttons->_FreeBtn_Pressed();
  // Half the width after 0.1 s puts the full opening at about 0.2 s, which the second wait passes.
  RunFor(0.1f);
  EXPECT_NEAR(panel->transform().localScale().x, 0.5f, 0.1f);  // linear from zero
  RunFor(0.15f);
  EXPECT_EQ(panel->transform().localScale(), Vector3(1, 1, 1));
}

// ---- TimerScript ----

TEST_F(UiComponents, CountDownReadsEachStepAndStopsOneFrameAfterReachingZero) {
  Text* text = Graphic<Text>("Timer", 1);
  auto* timer = text->gameObject().AddComponent<TimerScript>();
  timer->Text_Timer = text;
  timer->TimeType = TimerScript::TimeTypes::Decrement;
  timer->TimeFormat = Formats::SS_MS;
  timer->TimeInSec = 1;
  Runtime::Get().Tick(kFrame);
  // 1 s less one frame is 983.33 ms, rounded up to 984, and the text shows its last two digits,
  // 84. The seconds are rounded up as well, so they read 01 and not 00.
  EXPECT_EQ(text->text(), "01:84s");
  EXPECT_TRUE(timer->TimerCanRun);
  for (int i = 0; i < 58; ++i) Runtime::Get().Tick(kFrame);
  // After 59 frames 16.67 ms remain, which round up to 17, and the seconds still read 01.
  EXPECT_EQ(text->text(), "01:17s");
  Runtime::Get().Tick(kFrame);
  // Subtracting 1/60 sixty times in floats may leave a tiny remainder, so one more step is
  // allowed. The time is held at exactly 0 and does not go negative.
  Runtime::Get().Tick(kFrame);  // at the latest this step reaches zero
  EXPECT_EQ(timer->TimeInSec, 0);
  EXPECT_EQ(text->text(), "00:0s");
  // The step that reaches zero still leaves the timer able to run, and the following one switches
  // it off.
  Runtime::Get().Tick(kFrame);
  EXPECT_FALSE(timer->TimerCanRun);
  Runtime::Get().Run(10, kFrame);
  EXPECT_EQ(text->text(), "00:0s");
  EXPECT_EQ(TimerScript::myScript.get(), timer);
}

TEST_F(UiComponents, TimerSplitsTheRoundedUpTime) {
  using Types = TimerScript::TimeTypes;
  // Quarter-second steps keep the times exact.
  struct Case {
    Formats format;
    Types type;
    // The time before the single 0.25 s step. For example 58.5 counts up to 58.75, which gives 59
    // rounded-up seconds and 58750 ms, ending in 50. Likewise 119.5 becomes 119.75, rounds up to
    // 120 and splits into 2 min 0 s.
    float start;
    const char* text;
  } cases[] = {
      {Formats::MM_SS_MS, Types::Decrement, 75.75f, "01:16:0s"},  // 75.5 s: m is 75500
      {Formats::Auto, Types::Increment, 59.75f, "01:00:0s"},
      {Formats::Auto, Types::Increment, 58.5f, "59:50s"},
      {Formats::MM_SS, Types::Increment, 119.5f, "02:00"},
      {Formats::SS, Types::Decrement, 0.5f, "01"},
  };
  for (const Case& c : cases) {
    // Removes the previous row's text and timer, so each row steps one fresh timer exactly once.
    Runtime::Reset();
    Text* text = Graphic<Text>("Timer", 1);
    auto* timer = text->gameObject().AddComponent<TimerScript>();
    timer->Text_Timer = text;
    timer->TimeType = c.type;
    timer->TimeFormat = c.format;
    timer->TimeInSec = c.start;
    Runtime::Get().Tick(0.25f);
    EXPECT_EQ(text->text(), c.text) << c.start;
  }
}

TEST_F(UiComponents, ACountUpFromZeroNeverRunsAndOneAboveZeroRunsOn) {
  Text* idle = Graphic<Text>("Idle", 1);
  auto* zero = idle->gameObject().AddComponent<TimerScript>();
  // Type, format and time keep their defaults: counting up, seconds only, from zero. A time of
  // zero stops the timer before it writes any text, whichever way it counts.
  zero->Text_Timer = idle;
  Text* running = Graphic<Text>("Running", 1);
  auto* half = running->gameObject().AddComponent<TimerScript>();
  half->Text_Timer = running;
  half->TimeInSec = 0.5f;
  RunFor(2);
  EXPECT_FALSE(zero->TimerCanRun);
  EXPECT_EQ(zero->TimeInSec, 0);
  EXPECT_EQ(idle->text(), "");
  EXPECT_TRUE(half->TimerCanRun);
  // The tolerance is a little over one frame, in case the first frame is not counted.
  EXPECT_NEAR(half->TimeInSec, 2.5f, 0.02f);
  EXPECT_EQ(running->text(), "03");  // the rounded-up seconds
}

// ---- ProgressBar ----

TEST_F(UiComponents, TheBarFollowsAHeldLoadAndInstanceFindsTheLiveBar) {
  testsupport::TempDir dir;
  // The index names both scenes, so that the load below can find "Next" by name.
  dir.Write("scenes/index.json", R"({"scenes": ["Start", "Next"]})");
  dir.Write("scenes/Start.json", R"({"objects": []})");
  dir.Write("scenes/Next.json", R"({"objects": []})");
  ASSERT_TRUE(engine::SceneManager::UseDataFolder(dir.path()));

  EXPECT_EQ(ProgressBar::Instance(), nullptr);
  // The bar reads the fill image's local position at start-up, so the image must be placed and
  // assigned before the batch ends. The distance is then the size of its x: -240 gives 240.
  Runtime::Get().BeginBatch();
  GameObject* page = GameObject::Create("LoadingPage");
  auto* bar = page->AddComponent<ProgressBar>();
  Image* fill = Graphic<Image>("Bar", 1);
  fill->transform().SetLocalPosition({-240, 5, 0});
  Text* caption = Graphic<Text>("Caption", 1);
  bar->ProgressBarImage = fill;
  bar->ProgressStatusText = caption;
  Runtime::Get().EndBatch();
  EXPECT_EQ(bar->defaultProgressBarPos, Vector3(-240, 5, 0));
  EXPECT_FLOAT_EQ(bar->distanceProgressbar, 240);
  ASSERT_EQ(ProgressBar::Instance(), bar);

  auto op = engine::SceneManager::LoadSceneAsync("Next");
  // Holding the activation stops the load at 0.9 and keeps the current scene, so the bar lives on
  // to be checked. 0.9 * 1.15 is 1.035, clamped to 1, hence a full bar and "100%" before the load
  // is done.
  op->allowSceneActivation = false;
  ProgressBar::Instance()->AsyncOperationObj = op;
  Runtime::Get().Run(30, kFrame);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  EXPECT_EQ(caption->text(), "Loading 100%");

  // The remembered bar is gone with its object: the next read finds the live one.
  engine::DestroyImmediate(page);
  GameObject* next = GameObject::Create("NextPage");
  auto* nextBar = next->AddComponent<ProgressBar>();
  EXPECT_EQ(ProgressBar::Instance(), nextBar);
  engine::Application::Configure({});
}
