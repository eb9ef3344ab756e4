/*
 * Drives the UI layer as a player would: elements are built under a canvas, pointer input is fed
 * in screen pixels, and frames are run so that the events reach handlers. The fixture builds that
 * canvas at 1080 x 1920, where one canvas unit is one pixel and the centre is (540, 960); most
 * expected positions are worked out from this. Element places an image-backed widget and Tap
 * presses and releases at a point. Later tests cover calls bound by name, widget values, fades and
 * tweens, and a menu built from scene data. Faults that are logged instead of thrown are read from
 * `errors`.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tween.h"
#include "tests/support/capture.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records every pointer event it gets, as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Must be set before the first event arrives, since Note writes through it. Recorders may share
  // one log, which then shows the order of events across objects.
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
};

// A scene script whose methods a button binds by name.
class Target : public Behaviour {
 public:
  std::vector<int> got;
  void Hit(int v) { got.push_back(v); }
  // Stands for a bound method that fails, so a test can see whether the calls after it still run.
  void Boom() { throw ScriptError("boom"); }
  void Reflect(Reflector& r) override {
    r.m("Hit", &Target::Hit);
    r.m("Boom", &Target::Boom);
  }
};

// Lets scene data name this component by the string "Target", as SceneDataBuildsAClickableMenu
// does.
REGISTER_COMPONENT(Target);

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Screen::SetResolution(1080, 1920);
    canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvas = canvasObj->AddComponent<Canvas>();
  }
  void TearDown() override {
    // The resolution is set through a static call and one test halves it, so it is put back for
    // whatever runs next.
    Screen::SetResolution(1080, 1920);
    Runtime::Reset();
  }
  // A catching image of `size` at `pos` (anchored to the parent's centre).
  template <class C = Image>
  C* Element(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&(parent ? parent : canvasObj)->transform(), false);
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    if constexpr (std::is_same_v<C, Image>) {
      return g->AddComponent<Image>();
    } else {
      // The image goes on before the widget because it is the part that catches touches; a widget
      // alone would have nothing to hit.
      g->AddComponent<Image>();
      return g->AddComponent<C>();
    }
  }
  void Tap(Vector2 p) {
    // Press and release are both fed before a frame runs, so even a tap that falls between two
    // frames has to give down, up and click.
    Input::FeedPointerDown(p);
    Input::FeedPointerUp();
    Runtime::Get().Run(2, kFrame);
  }

  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
  testsupport::LoggedLines errors;
};

// Averages two opposite corners, which gives the centre for any pivot, scale or rotation.
Vector2 Center(const RectTransform* rt) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

}  // namespace

TEST_F(UiTest, ScreenPointMapsToLocalPoint) {
  struct Case {
    const char* what;
    Vector2 screen;
    Vector2 anchorMin, anchorMax, pivot, pos;
    float rotZ;
    Vector2 local;
  } cases[] = {
      // centre anchors and pivot: the element's centre is at (540 + 100, 960 + 200)
      {"centred", {670, 1140}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 200}, 0, {30, -20}},
      // pivot at the bottom-left corner: local points are measured from that corner
      {"corner pivot", {650, 1170}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 200}, 0, {10, 10}},
      // anchored to the top-right corner of the screen, pivot top-right, 10 px in
      {"top right", {1060, 1900}, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, 0, {-10, -10}},
      // turned a quarter turn: screen +y is the element's -x
      {"rotated", {640, 1180}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 200}, 90, {20, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image* img = Element("E", {0, 0}, {200, 100});
    RectTransform* rt = img->rectTransform();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.pos);
    rt->transform().SetLocalEulerAngles({0, 0, c.rotZ});
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, c.screen, nullptr, &local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    // Removed at once, so that the cases don't pile up under the canvas.
    DestroyImmediate(&img->gameObject());
  }
}

TEST_F(UiTest, CanvasScalesToTheScreenAndKeepsAnchoredPositions) {
  Image* img = Element("E", {100, 200}, {200, 100});
  RectTransform* rt = img->rectTransform();
  rt->SetAnchorMin({1, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetAnchoredPosition({-100, -50});
  // From the top-right corner: 1080 - 100 = 980 and 1920 - 50 = 1870.
  EXPECT_NEAR(Center(rt).x, 980, 1e-3f);
  EXPECT_NEAR(Center(rt).y, 1870, 1e-3f);

  // Half the reference resolution: canvas units become half pixels, anchored positions stay.
  Screen::SetResolution(540, 960);
  // The new size reaches the canvas during a frame. After it the offsets count half: 540 - 50 =
  // 490 and 960 - 25 = 935.
  Runtime::Get().Tick(kFrame);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_NEAR(rt->anchoredPosition().x, -100, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, -50, 1e-3f);
  EXPECT_NEAR(Center(rt).x, 490, 1e-3f);
  EXPECT_NEAR(Center(rt).y, 935, 1e-3f);
}

TEST_F(UiTest, AnchoredPositionFollowsTransformMoves) {
  Image* img = Element("E", {0, 0}, {200, 100});
  RectTransform* rt = img->rectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 0});  // stretched along the bottom edge
  rt->SetAnchoredPosition({0, 40});
  // With the x anchors at both edges, sizeDelta is added to the parent's width instead of being
  // the width: 1080 + 200.
  EXPECT_FLOAT_EQ(rt->rect().width, 1080 + 200);
  // A world move (what the tween facility does) is read back as an anchored move.
  Vector3 p = rt->transform().position();
  // Moves through the transform, not through SetAnchoredPosition; the anchored y has to follow
  // from 40 to 65.
  rt->transform().SetPosition(p + Vector3{0, 25, 0});
  EXPECT_NEAR(rt->anchoredPosition().y, 65, 1e-3f);
  EXPECT_NEAR(rt->transform().position().y, 40 + 25, 1e-3f);
}

TEST_F(UiTest, LoadedAnchoredPositionAppliesAtAwake) {
  GameObject* g = GameObject::Create("Loaded");
  g->transform().SetParent(&canvasObj->transform(), false);
  // Holds back Awake until EndBatch, so the fields are already loaded when it runs. Without the
  // batch the component would wake with its default anchors.
  Runtime::Get().BeginBatch();
  auto* rt = g->AddComponent<RectTransform>();
  PlainLoadContext ctx;
  auto fields = FieldList::Of(*rt);
  LoadFields(fields,
             json{{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"anchoredPosition", {30, 40}}},
             ctx);
  Runtime::Get().EndBatch();
  EXPECT_NEAR(g->transform().position().x, 30, 1e-3f);
  EXPECT_NEAR(g->transform().position().y, 40, 1e-3f);
  // A clone keeps the place of the original, wherever it was moved since.
  g->transform().SetPosition({70, 80, 0});
  GameObject* c = Instantiate(g, &canvasObj->transform(), false);
  EXPECT_NEAR(c->GetComponent<RectTransform>()->anchoredPosition().x, 70, 1e-3f);
  EXPECT_NEAR(c->transform().position().y, 80, 1e-3f);
}

TEST_F(UiTest, ClickReachesOnlyTheTopmostCatchingElement) {
  std::vector<std::string> log;
  auto* a = Element<Recorder>("A", {0, 0}, {300, 300});
  auto* b = Element<Recorder>("B", {100, 0}, {300, 300});  // drawn after A: above it
  a->log = b->log = &log;

  // A covers x 390 to 690 and B covers 490 to 790: x 640 lies in both, x 450 only in A.
  Tap({640, 960});  // inside both
  EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:up", "B:click"}));

  log.clear();
  Tap({450, 960});  // only A
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));

  // A blocker above both (an image without handlers) takes the touch; nothing gets it.
  Image* blocker = Element("Blocker", {0, 0}, {1080, 1920});
  log.clear();
  Tap({640, 960});
  EXPECT_TRUE(log.empty());
  // Shows where the touch went: the blocker was hit and, having no handler on itself or above,
  // swallowed it.
  EXPECT_EQ(EventSystem::RaycastTopmost({640, 960}), &blocker->gameObject());

  // Touch catching off, or hidden: the touch goes through to B again.
  blocker->SetRaycastTarget(false);
  Tap({640, 960});
  EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:up", "B:click"}));
  blocker->SetRaycastTarget(true);
  blocker->gameObject().SetActive(false);
  log.clear();
  Tap({640, 960});
  EXPECT_EQ(log.size(), 3u);

  // A child image passes the events up to its parent's handler; a squeezed one catches nothing.
  Image* knob = Element("Knob", {-120, 0}, {50, 50}, &a->gameObject());  // clear of B
  log.clear();
  Tap(Center(knob->rectTransform()));
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));
  // Zero width leaves B nothing to hit, so the same point now falls through to A.
  b->transform().SetLocalScale({0, 1, 1});
  log.clear();
  Tap({640, 960});
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));
}

TEST_F(UiTest, ReleaseElsewhereGivesNoClick) {
  std::vector<std::string> log;
  auto* a = Element<Recorder>("A", {0, 0}, {100, 100});
  a->log = &log;
  Input::FeedPointerDown({540, 960});
  Runtime::Get().Tick(kFrame);
  // Move and release arrive in one frame. The drag still begins and reports once, and "up" goes to
  // the element that was pressed, but the release lies outside it, so no click follows. "end"
  // comes after "up".
  Input::FeedPointerMove({1000, 100});
  Input::FeedPointerUp();
  Runtime::Get().Run(3, kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:begin", "A:drag", "A:up", "A:end"}));
}

TEST_F(UiTest, DragDeliversBeginDragEndInOrder) {
  std::vector<std::string> log;
  auto* a = Element<Recorder>("Pad", {0, 0}, {400, 400});
  a->log = &log;
  Input::FeedPointerDown({540, 960});
  Runtime::Get().Tick(kFrame);
  Input::FeedPointerMove({545, 960});  // within the drag threshold: no drag yet
  Runtime::Get().Tick(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"Pad:down"}));
  // 40 px from the press is past the threshold, so begin and the first drag come in the same
  // frame.
  Input::FeedPointerMove({580, 960});
  Runtime::Get().Tick(kFrame);
  Runtime::Get().Tick(kFrame);  // not moving: no drag event
  Input::FeedPointerMove({600, 980});
  Runtime::Get().Tick(kFrame);
  Input::FeedPointerUp();
  Runtime::Get().Tick(kFrame);
  // The release at (600, 980) is still inside the pad, so a drag doesn't rule out the click. Two
  // moving frames past the threshold give two drags; the frame at rest gives none.
  EXPECT_EQ(log, (std::vector<std::string>{"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag",
                                           "Pad:up", "Pad:click", "Pad:end"}));
}

TEST_F(UiTest, NonInteractableButtonIgnoresClicks) {
  GameObject* t = GameObject::Create("Target");
  auto* target = t->AddComponent<Target>();
  auto* button = Element<Button>("Play", {0, 0}, {200, 200});
  // A call bound by data: object, method name and argument. No component is named, so the method
  // is looked up on the object's components.
  PersistentCall call;
  call.target.Reset(t);
  call.method = "Hit";
  call.arg.value = 7;
  button->onClick.AddPersistentCall(call);
  int code = 0;
  button->onClick.AddListener([&] { ++code; });

  Tap({540, 960});
  EXPECT_EQ(target->got, (std::vector<int>{7}));
  EXPECT_EQ(code, 1);

  button->SetInteractable(false);
  Tap({540, 960});
  // Click returns whether it went through. A disabled button refuses the direct call as well as
  // the tap, for bound calls and code listeners alike.
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(target->got.size(), 1u);
  EXPECT_EQ(code, 1);

  button->SetInteractable(true);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(target->got.size(), 2u);
}

TEST_F(UiTest, SceneCallsRunOneByOneAndReportFaults) {
  GameObject* t = GameObject::Create("Target");
  auto* target = t->AddComponent<Target>();
  GameObject* gone = GameObject::Create("Gone");
  auto* button = Element<Button>("B", {0, 0}, {10, 10});
  // Loaded as scene data would give it, then the bad calls.
  struct Ctx : LoadContext {
    GameObject* g;
    // Ignores the reference in the data and always offers the one object; `ok` decides whether it
    // suits the field being loaded.
    Object* Resolve(const json&, const std::function<bool(Object*)>& ok) override {
      return ok(g) ? g : nullptr;
    }
  } ctx;
  ctx.g = t;
  auto fields = FieldList::Of(*button);
  // The order matters: a throwing method and an unknown component come before the good call, so
  // Hit(3) is reached only if each fault is kept to its own call.
  LoadFields(fields,
             json{{"onClick",
                   {{{"target", {{"ref", "Target"}}}, {"method", "Boom"}},
                    {{"target", {{"ref", "Target"}}}, {"component", "Nope"}, {"method", "Hit"}},
                    {{"target", {{"ref", "Target"}}}, {"method", "Hit"}, {"arg", 3}}}}},
             ctx);
  PersistentCall toGone;
  toGone.target.Reset(gone);
  toGone.method = "Hit";
  button->onClick.AddPersistentCall(toGone);
  // Destroyed after the call was bound, so the button is left with a target that was valid once.
  DestroyImmediate(gone);
  PersistentCall hide;
  hide.target.Reset(t);
  // "GameObject" stands for the object itself and not for a component on it. This call is last, so
  // the target is still active when Hit runs.
  hide.component = "GameObject";
  hide.method = "SetActive";
  hide.arg.value = false;
  button->onClick.AddPersistentCall(hide);

  button->Click();
  EXPECT_EQ(target->got, (std::vector<int>{3}));
  EXPECT_FALSE(t->activeSelf());
  ASSERT_EQ(errors.size(), 3u);  // the throw, the missing component, the missing target
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_NE(errors[1].find("Nope"), std::string::npos);
  EXPECT_NE(errors[2].find("missing"), std::string::npos);

  // A clone gets the scene calls (pointing at the same outside target), not code listeners.
  int code = 0;
  button->onClick.AddListener([&] { ++code; });
  GameObject* copy = Instantiate(&button->gameObject());
  // Three loaded and two added calls; the faulty ones are copied too.
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.persistentCalls().size(), 5u);
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.listenerCount(), 0);
}

TEST_F(UiTest, WidgetValuesAndEvents) {
  auto* toggle = Element<Toggle>("T", {0, 0}, {10, 10});
  Image* check = Element("Check", {0, 0}, {5, 5}, &toggle->gameObject());
  toggle->SetGraphic(check);
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  toggle->SetIsOn(false);
  toggle->SetIsOn(false);
  // One event for two calls: the toggle starts on, so only the first call changes it.
  EXPECT_EQ(seen, (std::vector<bool>{false}));
  EXPECT_FLOAT_EQ(check->canvasAlpha(), 0);
  // The check mark lies over the toggle's centre and has no handler, so this tap also depends on
  // events passing up to the parent.
  Tap({540, 960});
  EXPECT_TRUE(toggle->isOn());

  auto* bar = Element<Scrollbar>("S", {300, 0}, {10, 10});
  std::vector<float> values;
  bar->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  bar->SetValue(14.0f / 15.0f);
  // Clamped to 1 before the comparison. That still differs from 14/15, so a second event is due.
  bar->SetValue(2.0f);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_EQ(values.size(), 2u);

  auto* drop = Element<Dropdown>("D", {-300, 0}, {10, 10});
  Text* caption = Element<Text>("Caption", {0, 300}, {10, 10});
  drop->SetCaptionText(caption);
  drop->AddOptions({"ENGLISH", "HINDI", "SPANISH"});
  std::vector<int> picks;
  drop->onValueChanged.AddListener([&](int v) { picks.push_back(v); });
  drop->SetValue(2);
  EXPECT_EQ(caption->text(), "SPANISH");
  drop->SetValue(9);  // clamped to the last option: no change
  EXPECT_EQ(drop->value(), 2);
  // Updates the value and the caption but sends no event, so `picks` keeps its single entry.
  drop->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text(), "HINDI");
  EXPECT_EQ(picks, (std::vector<int>{2}));
}

TEST_F(UiTest, FillAmountAndAlphaRoundTrip) {
  Image* img = Element("Bar", {0, 0}, {10, 10});
  img->SetType(ImageType::Filled);
  struct Case {
    float set, read;
  } fills[] = {{0.575f, 0.575f}, {0, 0}, {1, 1}, {1.15f, 1}, {-0.2f, 0}};
  for (auto c : fills) {
    img->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(img->fillAmount(), c.read);
  }
  img->SetColor({1, 0.5f, 0.25f, 0.8f});
  EXPECT_EQ(img->color(), (Color{1, 0.5f, 0.25f, 0.8f}));
  // Alpha set at once works even while time stands still, and leaves the colour alone.
  Time::SetTimeScale(0);
  // Zero duration, with the time scale ignored. The fade works on a separate canvas alpha, and
  // what is drawn is the product of the two: 1 * 0.8 after the next fade.
  img->CrossFadeAlpha(0, 0, true);
  EXPECT_FLOAT_EQ(img->canvasAlpha(), 0);
  EXPECT_FLOAT_EQ(img->color().a, 0.8f);
  img->CrossFadeAlpha(1, 0, true);
  EXPECT_FLOAT_EQ(img->drawnAlpha(), 0.8f);
  // A timed fade in scaled time holds at time scale 0, then runs.
  img->CrossFadeAlpha(0, 0.5f, false);
  Runtime::Get().Run(10, kFrame);
  EXPECT_FLOAT_EQ(img->canvasAlpha(), 1);
  Time::SetTimeScale(1);
  // 15 frames are 0.25 s, half of the fade; the 30 frames after that run past its end.
  Runtime::Get().Run(15, kFrame);
  EXPECT_NEAR(img->canvasAlpha(), 0.5f, 1e-3f);
  Runtime::Get().Run(30, kFrame);
  EXPECT_FLOAT_EQ(img->canvasAlpha(), 0);
}

TEST_F(UiTest, ToastSlidesRunInOrderMade) {
  Image* panel = Element("Toast", {0, -250}, {600, 120});
  RectTransform* rt = panel->rectTransform();
  UITween::MoveY(rt, 250, 0.5f).SetDelay(0.5f).SetEase(UIEase::OutBack);
  // Both slides are requested up front and their delays count from now. This one must take its
  // start when its delay ends, at y 250; a start taken here would be -250 and the toast would not
  // slide down.
  UITween::MoveY(rt, -250, 0.5f).SetDelay(2.0f).SetEase(UIEase::InBack);
  auto y = [&] { return rt->anchoredPosition().y; };
  float maxY = -1000, pullBack = -1000;
  for (int f = 1; f <= 180; ++f) {
    Runtime::Get().Tick(kFrame);
    float t = f * kFrame;
    // The checks keep clear of the turning points by 0.01 s, because 1/60 isn't exact in binary
    // and a start may fall a frame to either side.
    if (t < 0.49f) {
      EXPECT_FLOAT_EQ(y(), -250) << t;
    }
    if (t > 1.01f && t < 1.99f) {
      EXPECT_FLOAT_EQ(y(), 250) << t;
    }
    // Covers the upward slide from 0.5 to 1 s, where the overshoot must show.
    if (t < 1.5f) maxY = std::max(maxY, y());
    if (t > 2.0f && t < 2.2f) pullBack = std::max(pullBack, y());
  }
  EXPECT_GT(maxY, 250);  // back out overshoots the top
  EXPECT_FLOAT_EQ(y(), -250);
  EXPECT_EQ(UITween::CountOn(rt), 0);
  // Back in first pulls up past its start before it drops.
  EXPECT_GT(pullBack, 250);
  // v * v * (2.70158 * v - 1.70158) at 0.5 is 0.25 * -0.35079.
  EXPECT_NEAR(UIEaseValue(UIEase::InBack, 0.5f), -0.0876975f, 1e-5f);

  // Two in flight at once on the same axis: the later one starts from what the first wrote
  // and writes last.
  UITween::MoveY(rt, 100, 1.0f).SetEase(UIEase::Linear);
  UITween::MoveY(rt, 0, 1.0f).SetEase(UIEase::Linear);
  Runtime::Get().Tick(kFrame);
  float first = -250 + 350 * kFrame;
  // After one frame the first tween writes -250 + 350 / 60 = -244.17. The second takes that as its
  // start and moves a sixtieth of the way to 0, ending the frame at about -240.10.
  EXPECT_NEAR(y(), first - first * kFrame, 1e-3f);
  // Time scale 0 holds them; a gone element drops them.
  Time::SetTimeScale(0);
  float held = y();
  Runtime::Get().Run(30, kFrame);
  EXPECT_FLOAT_EQ(y(), held);
  Time::SetTimeScale(1);
  DestroyImmediate(&panel->gameObject());
  Runtime::Get().Tick(kFrame);
  EXPECT_EQ(UITween::CountOn(rt), 0);
}

TEST_F(UiTest, SceneDataBuildsAClickableMenu) {
  // The scene brings its own canvas; the fixture's would be a second one.
  DestroyImmediate(canvasObj);
  json scene = json::parse(R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
     "children": [
       {"id": 2, "name": "Play", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [0, -650],
                                               "sizeDelta": [300, 120]}},
          {"type": "Image", "fields": {"color": "#FF8000C0", "fillAmount": 0.5}},
          {"type": "Button", "fields": {"onClick": [
             {"target": {"id": 9}, "method": "Hit", "arg": 5},
             {"target": {"id": 9}, "component": "GameObject", "method": "SetActive",
              "arg": false}]}}]}]},
    {"id": 9, "name": "Target", "components": [{"type": "Target"}]}
  ]})");
  // The button refers to object 9, which comes later in the data, so the link can only be made
  // once both objects exist. The batch also keeps Awake back until everything is built.
  Runtime::Get().BeginBatch();
  auto roots = SceneFiles::BuildScene(scene, "Menu.json", Runtime::Get().activeScene());
  Runtime::Get().EndBatch();
  ASSERT_EQ(roots.size(), 2u);
  GameObject* play = GameObject::Find("Play");
  ASSERT_NE(play, nullptr);
  EXPECT_NEAR(play->transform().position().y, 960 - 650, 1e-3f);
  EXPECT_FLOAT_EQ(play->GetComponent<Image>()->fillAmount(), 0.5f);
  auto* target = GameObject::Find("Target")->GetComponent<Target>();
  // Near the lower right corner: 140 of 150 px across and 50 of 60 px down, so a size that wasn't
  // loaded would make the tap miss.
  Tap({540 + 140, 960 - 650 - 50});
  EXPECT_EQ(target->got, (std::vector<int>{5}));
  // The two bound calls ran in the order of the data: Hit first, then the target was switched off.
  EXPECT_FALSE(target->gameObject().activeSelf());
  EXPECT_TRUE(errors.empty());
}

TEST(BoundArgs, NumbersBeyondTheirTypeAreWrongValuesNotWrappedOrInfinite) {
  PlainLoadContext ctx(false);
  // The first two lie beyond a 32-bit int, and 1e39 is above the largest float, about 3.4e38. Each
  // must be refused instead of stored changed.
  for (const char* text : {"3000000000", "-3000000000", "1e39"}) {
    SCOPED_TRACE(text);
    BoundArg a;
    EXPECT_THROW(FieldCodec<BoundArg>::Load(json::parse(text), a, ctx), FieldError);
  }
  BoundArg a;
  // The lowest int is still in range, so the limit itself has to be accepted. A whole number is
  // kept as int and one with a fraction as float; 2.5 is exact in binary, so it compares equal.
  FieldCodec<BoundArg>::Load(json::parse("-2147483648"), a, ctx);
  EXPECT_EQ(std::get<int>(a.value), -2147483648);
  FieldCodec<BoundArg>::Load(json::parse("2.5"), a, ctx);
  EXPECT_EQ(std::get<float>(a.value), 2.5f);
}
