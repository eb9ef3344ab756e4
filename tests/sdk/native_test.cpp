/*
 * Exercises the simulated Java plug-in: calls are made by method name with a list of typed values,
 * and answers come back as messages to a named engine object. A receiver component on that object
 * records each answer and whether it ran off the worker thread. The fixture creates the receiver
 * first, and Plugin then tells the plug-in its name, so answers find their way during later
 * frames. Calls that only leave a mark are checked in the trace, and refused ones in the log.
 */
#include "fixture.h"
#include "sdk/native/simulated_plugin.h"

using namespace sdk_test;
using namespace sdk::native;

namespace {

// Stands in for the hub object that the plug-in answers.
struct AnswerReceiver : engine::Behaviour {
  std::vector<std::string> got;
  std::vector<bool> onMain;
  void Note(const std::string& what) {
    got.push_back(what);
    onMain.push_back(!sdk::Scheduler::OnWorkerThread());
  }
  void AlertCallback(std::string a) { Note("alert:" + a); }
  void WebViewCallback(std::string a) { Note("web:" + a); }
  void OnShareAppNotFound(std::string a) { Note("missing:" + a); }
  // The plug-in addresses its answers by method name, so each handler is registered under the name
  // used in the answer.
  void Reflect(engine::Reflector& r) override {
    r.m("AlertCallback", &AnswerReceiver::AlertCallback);
    r.m("WebViewCallback", &AnswerReceiver::WebViewCallback);
    r.m("OnShareAppNotFound", &AnswerReceiver::OnShareAppNotFound);
  }
};

class NativeTest : public SdkTest {
 protected:
  // The base SetUp must run first: it resets the engine, and the receiver has to be created in the
  // fresh one.
  void SetUp() override {
    SdkTest::SetUp();
    receiver = engine::GameObject::Create("PluginManager")->AddComponent<AnswerReceiver>();
  }
  std::unique_ptr<JavaObject> Plugin() {
    auto p = Get().NewObject(kPluginClass);
    // The name must equal that of the object made in SetUp. Creating the object and this call each
    // write a trace line, so a test's own calls start at index 2.
    p->Call("Initilize", {std::string("PluginManager")});
    return p;
  }
  AnswerReceiver* receiver = nullptr;
};

}  // namespace

// Four lines are expected: the new object, Initilize, and the two calls made here. Index 7 is the
// last of the eight notification arguments, and a call without arguments is traced with an empty
// array.
TEST_F(NativeTest, CallsAreTracedByMethodWithTheirArguments) {
  auto p = Plugin();
  p->Call("SetNotification",
          {1001, int64_t{86400000}, std::string("Ball"), std::string("Come back"),
           std::string("ic_onesignal_large_icon_default"), std::string("ic_stat_onesignal_default"),
           std::string("com.x.y"), std::string("channel_id")});
  p->Call("dismissLoading");
  auto lines = Lines("native");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].fields["class"], kPluginClass);
  EXPECT_EQ(lines[1].fields["method"], "Initilize");
  EXPECT_EQ(lines[2].fields["method"], "SetNotification");
  EXPECT_EQ(lines[2].fields["args"][1], 86400000);
  EXPECT_EQ(lines[2].fields["args"][7], "channel_id");
  EXPECT_EQ(lines[3].fields["args"], json::array());
  EXPECT_FALSE(Logged("error"));
}

// An unknown class gives a null object, while an unknown method is only logged. The logged
// signature is built from the types of the values passed, so a misspelt name and a wrong argument
// type are both visible in it.
TEST_F(NativeTest, UnknownClassesMethodsAndSignaturesAreErrors) {
  EXPECT_EQ(Get().NewObject("com.other.Thing"), nullptr);
  EXPECT_TRUE(Logged("Java class not found: com.other.Thing"));
  auto p = Plugin();
  p->Call("showMesage", {std::string("x")});
  EXPECT_TRUE(Logged("showMesage(String)"));
  // The delay of a notification is a long: an int matches no signature.
  p->Call("SetNotification", {1001, 5, std::string("t"), std::string("m"), std::string("a"),
                              std::string("b"), std::string("c"), std::string("d")});
  // The searched text stops after the first String, which is enough to show the int where the long
  // belongs.
  EXPECT_TRUE(Logged("SetNotification(int, int, String"));
}

// An app counts as installed only if the settings list it, and the system property is read by a
// static call, without a plug-in object.
TEST_F(NativeTest, InstalledAppsAndArchitectureComeFromTheSettings) {
  sdk::Configure({{"native", {{"installed", {"com.whatsapp"}}, {"os_arch", "armv7l"}}}});
  auto p = Plugin();
  EXPECT_EQ(p->Call("isAppInstalled", {std::string("com.whatsapp")}), Value(true));
  EXPECT_EQ(p->Call("isAppInstalled", {std::string("com.facebook.katana")}), Value(false));
  EXPECT_EQ(Get().CallStatic("java.lang.System", "getProperty", {std::string("os.arch")}),
            Value(std::string("armv7l")));
}

// The alert list answers the dialogs in turn, "no" and then "yes", while null leaves the web view
// without an answer of its own. The dialog is traced at the call, but its answer takes 0.5 s:
// nothing after 27 frames, "alert:no" after 30.
TEST_F(NativeTest, DialogsAndWebViewAreAnsweredOnTheMainThreadAfterTheLatency) {
  sdk::Configure({{"native", {{"latency", 0.5}, {"alert", {"no", "yes"}}, {"webview", nullptr}}}});
  auto p = Plugin();
  p->Call("showAlertDialog", {std::string("Ball"), std::string("Do you want to exit"),
                              std::string("Yes"), std::string("No"), false});
  auto dialog = Lines("dialog").at(0).fields;
  EXPECT_EQ(dialog["message"], "Do you want to exit");
  EXPECT_EQ(dialog["buttons"], json::array({"Yes", "No"}));
  p->Call("showWebView");
  Seconds(0.45);
  EXPECT_TRUE(receiver->got.empty());
  Seconds(0.05);
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"alert:no"}));
  p->Call("showAlertDialog", {std::string("Ball"), std::string("Rate"), std::string("Rate US"),
                              std::string("Cancel"), false});
  Seconds(0.5);
  // The web view answers only when a step fires it.
  EXPECT_TRUE(sdk::Fire({{"native", {{"event", "WebViewCallback"}, {"arg", "close"}}}}));
  Frames(1);
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"alert:no", "alert:yes", "web:close"}));
  // Unlike the ad events, which default to the worker, these answers reach the receiver on the
  // main thread.
  for (bool m : receiver->onMain) EXPECT_TRUE(m);
}

// Only the share to the app that isn't installed is answered, with the package name as its
// argument; the share to the installed one leaves the receiver untouched.
TEST_F(NativeTest, ShareToAMissingAppAnswersAndToastsAreTraced) {
  sdk::Configure({{"native", {{"installed", {"com.whatsapp"}}}}});
  auto p = Plugin();
  p->Call("nativeShare", {std::string("com.whatsapp"), std::string("link")});
  p->Call("nativeShare", {std::string("com.twitter.android"), std::string("link")});
  p->Call("showMessage", {std::string("Internet Not Available")});
  Frames(1);
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"missing:com.twitter.android"}));
  auto toast = Lines("toast").at(0).fields;
  EXPECT_EQ(toast["text"], "Internet Not Available");
  EXPECT_EQ(toast["native"], true);
}

// The plug-in is still given the object's name, and the loss shows only when the answer is
// delivered in the frame. It becomes a warning that names the method, the argument and the object.
TEST_F(NativeTest, AnswerWithoutTheReceiverObjectIsAWarning) {
  // From here on receiver points to a destroyed component and must not be used.
  engine::DestroyImmediate(&receiver->gameObject());
  sdk::Configure({{"native", {{"alert", "yes"}}}});
  auto p = Plugin();
  p->Call("showAlertDialog",
          {std::string("t"), std::string("m"), std::string("y"), std::string("n"), false});
  Frames(1);
  EXPECT_TRUE(Logged(
      "warning: native answer AlertCallback(\"yes\") lost: no object named \"PluginManager\""));
}
