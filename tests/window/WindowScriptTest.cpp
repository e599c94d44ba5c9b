// The window script on its own: what each line asks of the window, frame by frame, and the errors that
// name the script line.
#include "platform/app/WindowScript.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

using eng::WindowScript;

// Records every request as a short line, one frame at a time.
class FakeHost : public eng::WindowScriptHost {
 public:
  std::vector<std::string> calls;
  // Gates StartButton alone; Restart has its own flag below, so a test can show either, both or
  // neither.
  bool controlShown = true;
  bool restartShown = false;
  // An ad that is up while its countdown still runs. Setting adClosable alone also counts as
  // shown, see AdShown().
  bool adShown = false;
  bool adClosable = false;
  bool shotFails = false;
  bool debugView = false;

  void PointerDown(float x, float y) override { calls.push_back("down " + Xy(x, y)); }
  void PointerMove(float x, float y) override { calls.push_back("move " + Xy(x, y)); }
  void PointerUp(float x, float y) override { calls.push_back("up " + Xy(x, y)); }
  bool Shot(const std::string& file, std::string& error) override {
    // Recorded before the result is decided, so a failing shot still appears among the calls.
    calls.push_back("shot " + file);
    if (shotFails) error = "disk full";
    return !shotFails;
  }
  // Not recorded in `calls`: a frame that only switches the view comes out of Frames() as an empty
  // string.
  void SetDebugView(bool on) override { debugView = on; }
  // Compares `op` as one whole name, so a list such as NextLevel|Restart can match only if the
  // script splits it at the bars and asks for each name. A name other than these two is never
  // shown, which is what NextLevel is used for. On false, x and y keep their old values.
  bool FindControl(const std::string& op, float& x, float& y) override {
    if (restartShown && op == "Restart") {
      x = 30;
      y = 40;
      return true;
    }
    if (!controlShown || op != "StartButton") return false;
    x = 10;
    y = 20;
    return true;
  }
  bool FindAdClose(float& x, float& y) override {
    // The point is written even when the result is false, so only the returned value tells whether
    // the ad can be closed.
    x = 500;
    y = 30;
    return adClosable;
  }
  bool AdShown() override { return adShown || adClosable; }
  void Back() override { calls.push_back("back"); }
  void Away() override { calls.push_back("away"); }
  // The casts cut off the fraction instead of rounding: 9.9 would print as 9. The tests therefore
  // use coordinates and drag steps that come out whole.
  static std::string Xy(float x, float y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); }
};

// For texts that must parse. ASSERT_TRUE cannot be used in a function that returns a value, so a
// refused text is reported with the parser's message and a null script goes back to the caller.
std::unique_ptr<WindowScript> Parse(const std::string& text) {
  std::string error;
  auto script = WindowScript::Parse(text, "s.txt", error);
  EXPECT_TRUE(script) << error;
  return script;
}

// Runs frames until the script ends (at most `limit`), returning the calls of each frame.
std::vector<std::string> Frames(WindowScript& script, FakeHost& host, int limit = 100) {
  std::vector<std::string> frames;
  for (int f = 0; f < limit && !script.finished(); ++f) {
    // Cleared before the frame, not after it, so each entry holds its own frame's calls only and
    // `host.calls` still has the last frame's when the loop ends.
    host.calls.clear();
    script.AfterFrame(host);
    std::string joined;
    for (const std::string& c : host.calls) joined += (joined.empty() ? "" : "; ") + c;
    // A frame without calls is kept as "", so the size of the result is the number of frames run,
    // including the one in which the script finished or failed.
    frames.push_back(joined);
  }
  return frames;
}

TEST(WindowScript, MalformedLinesAreRefusedWithTheirLineNumber) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wait", "s.txt:1: wait needs a frame count"},
      {"# fine\nwait 0", "s.txt:2: wait needs a frame count"},
      {"wait 3x", "s.txt:1: wait needs"},
      {"wait-log you win", "s.txt:1: wait-log needs a frame limit"},
      {"wait-log 10", "s.txt:1: wait-log needs"},
      {"tap 1", "s.txt:1: tap needs X Y"},
      {"down 1 nan", "s.txt:1: down needs X Y"},
      {"drag 0 0 10 10 0", "s.txt:1: drag needs"},
      {"press StartButton", "s.txt:1: press needs a frame limit"},
      {"shot", "s.txt:1: shot needs a file"},
      {"debug-view maybe", "s.txt:1: debug-view needs on or off"},
      {"quit now", "s.txt:1: quit takes nothing"},
      {"back twice", "s.txt:1: back takes nothing"},
      {"away 3", "s.txt:1: away takes nothing"},
      {"\n\njump 3", "s.txt:3: unknown command 'jump'"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(WindowScript::Parse(text, "s.txt", error)) << text;
    // rfind with position 0 matches only at the very start, so an expected message may stop early,
    // as "s.txt:1: wait needs" does.
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave: " << error;
  }
}

TEST(WindowScript, EachPointerStateTakesOneFrameAndWaitsCountFrames) {
  // A shot takes no frame of its own, so it shares frame 1 with the tap's down. The drag covers 30
  // pixels in 3 moves, 10 each, and takes 5 frames with its down and up. That makes 2 + 3 + 5
  // frames, and the last shot falls in the 11th.
  auto script = Parse("shot a.ppm  # the first frame\ntap 5 6\nwait 3\ndrag 0 100 30 100 3\nshot b.ppm\n");
  FakeHost host;
  const std::vector<std::string> expected = {"shot a.ppm; down 5,6", "up 5,6", "", "", "", "down 0,100",
                                             "move 10,100", "move 20,100", "move 30,100", "up 30,100",
                                             "shot b.ppm"};
  EXPECT_EQ(Frames(*script, host), expected);
  EXPECT_TRUE(script->finished());
  EXPECT_TRUE(script->error().empty());
  EXPECT_TRUE(script->usesPointer());
}

// The back action and leaving take a frame each, like a key press the frontend passes on; they are no
// pointer input, so an autoplayed run may use them.
TEST(WindowScript, BackAndAwayReachTheFrontendOneFrameEach) {
  auto script = Parse("back\nwait 2\naway\nback\nshot p.ppm\n");
  FakeHost host;
  const std::vector<std::string> expected = {"back", "", "", "away", "back", "shot p.ppm"};
  EXPECT_EQ(Frames(*script, host), expected);
  EXPECT_FALSE(script->usesPointer());
}

TEST(WindowScript, WaitLogTakesOnlyLinesAfterThePreviousMatch) {
  auto script = Parse("wait-log 50 you win\nshot first.ppm\nwait-log 50 you win\nshot second.ppm\n");
  FakeHost host;
  EXPECT_FALSE(script->usesPointer());
  script->AfterFrame(host);
  EXPECT_TRUE(host.calls.empty());
  eng::Log::Info("level 1: you win");
  // An unrelated line after the match: the wait has to look through all that was logged since the
  // last frame, not just the newest line.
  eng::Log::Info("something else");
  script->AfterFrame(host);
  // The line the first wait took does not end the second one too.
  EXPECT_EQ(host.calls, std::vector<std::string>{"shot first.ppm"});
  host.calls.clear();
  script->AfterFrame(host);
  EXPECT_TRUE(host.calls.empty());
  eng::Log::Info("level 2: you win");
  // Two matching lines before one frame still satisfy a single wait, and the script ends there
  // with one shot.
  eng::Log::Info("level 3: you win");
  script->AfterFrame(host);
  EXPECT_EQ(host.calls, std::vector<std::string>{"shot second.ppm"});
  EXPECT_TRUE(script->finished());
}

TEST(WindowScript, AWaitThatRunsOutFailsNamingItsLine) {
  auto script = Parse("wait 1\nwait-log 3 never logged\nshot never.ppm\n");
  FakeHost host;
  const std::vector<std::string> frames = Frames(*script, host);
  // `wait 1` uses frame 1; the limit of 3 runs out when the wait is looked at for the fourth time,
  // in frame 5, and that failing frame is counted too.
  EXPECT_EQ(frames.size(), 5u);  // the wait, then three frames of waiting for the line
  EXPECT_TRUE(script->finished());
  EXPECT_EQ(script->error(), "s.txt:2: 'never logged' was not logged in time");
  for (const std::string& f : frames) EXPECT_EQ(f.find("shot"), std::string::npos);
}

TEST(WindowScript, PressWaitsForItsControlThenTapsItsCentre) {
  auto script = Parse("press 10 StartButton\nshot after.ppm\n");
  FakeHost host;
  host.controlShown = false;
  script->AfterFrame(host);
  script->AfterFrame(host);
  EXPECT_TRUE(host.calls.empty());
  host.controlShown = true;
  // Frames() carries on with the same script, so the two frames already spent waiting are not in
  // this list. The down comes in the very frame that finds the control.
  const std::vector<std::string> expected = {"down 10,20", "up 10,20", "shot after.ppm"};
  EXPECT_EQ(Frames(*script, host), expected);

  // restartShown was never set, so Restart stays hidden although controlShown is true by now.
  auto missing = Parse("wait-control 2 Restart\n");
  Frames(*missing, host);
  EXPECT_EQ(missing->error(), "s.txt:1: no control that calls Restart showed in time");
}

TEST(WindowScript, CloseAdWaitsForTheAdsCloseControlThenTapsIt) {
  auto script = Parse("close-ad 5\nshot after.ppm\n");
  FakeHost host;
  script->AfterFrame(host);
  script->AfterFrame(host);
  EXPECT_TRUE(host.calls.empty()) << "no ad, or its countdown is not over";
  host.adClosable = true;
  const std::vector<std::string> expected = {"down 500,30", "up 500,30", "shot after.ppm"};
  EXPECT_EQ(Frames(*script, host), expected);

  // With no ad at all close-ad waits and then fails, where dismiss-ad would go straight on.
  host.adClosable = false;
  auto never = Parse("close-ad 3\n");
  Frames(*never, host);
  EXPECT_EQ(never->error(), "s.txt:1: no ad's close control showed in time");
  std::string error;
  EXPECT_FALSE(WindowScript::Parse("close-ad\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:1: close-ad needs a frame limit >= 1");
}

// A script that plays on after a result it cannot foresee: the first shown of several controls is pressed,
// and an ad is closed only when one shows.
TEST(WindowScript, PressTakesTheFirstShownOfSeveralAndDismissAdOnlyWaitsForAShownAd) {
  FakeHost host;
  host.restartShown = true;
  auto either = Parse("press 10 NextLevel|Restart|StartButton\n");
  // Restart and StartButton both show here, and the order in the script decides: 30,40 is
  // Restart's point. The closing "" is the frame after the up, in which the script finds nothing
  // left to do.
  EXPECT_EQ(Frames(*either, host), (std::vector<std::string>{"down 30,40", "up 30,40", ""}));
  host.restartShown = false;
  // wait-control takes no frame when its control already shows, so the press's down is still in
  // the first frame.
  auto start = Parse("wait-control 10 NextLevel|StartButton\npress 10 Restart|StartButton\n");
  EXPECT_EQ(Frames(*start, host), (std::vector<std::string>{"down 10,20", "up 10,20", ""}));
  host.controlShown = false;
  auto none = Parse("wait-control 2 NextLevel|Restart\n");
  Frames(*none, host);
  // The error repeats the list as the script wrote it, bars included.
  EXPECT_EQ(none->error(), "s.txt:1: no control that calls NextLevel|Restart showed in time");

  // No ad: straight on, in the same frame.
  auto noAd = Parse("dismiss-ad 5\nshot after.ppm\n");
  noAd->AfterFrame(host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"shot after.ppm"}));
  // An ad counting down is waited for, then closed.
  host.calls.clear();
  host.adShown = true;
  auto ad = Parse("dismiss-ad 5\nshot after.ppm\n");
  ad->AfterFrame(host);
  ad->AfterFrame(host);
  EXPECT_TRUE(host.calls.empty()) << "the ad's countdown is not over";
  host.adClosable = true;
  EXPECT_EQ(Frames(*ad, host), (std::vector<std::string>{"down 500,30", "up 500,30", "shot after.ppm"}));
  // adShown is still true, so the ad is back to counting down and dismiss-ad has something to wait
  // for; with both flags off it would end without an error.
  host.adClosable = false;
  auto stuck = Parse("dismiss-ad 3\n");
  Frames(*stuck, host);
  EXPECT_EQ(stuck->error(), "s.txt:1: no ad's close control showed in time");
  std::string error;
  EXPECT_FALSE(WindowScript::Parse("dismiss-ad x\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:1: dismiss-ad needs a frame limit >= 1");
}

TEST(WindowScript, AFailedShotEndsTheRunAndDebugViewSwitches) {
  auto script = Parse("debug-view on\nshot x.ppm\nquit\nshot unreachable.ppm\n");
  FakeHost host;
  host.shotFails = true;
  Frames(*script, host);
  // What ran before the failing line stays in effect; the failure only stops what follows.
  EXPECT_TRUE(host.debugView);
  EXPECT_EQ(script->error(), "s.txt:2: disk full");

  auto quits = Parse("debug-view on\ndebug-view off\nquit\nshot unreachable.ppm\n");
  FakeHost other;
  // None of the three commands before the end takes a frame, so all run in one, and it is empty
  // because view switches are not recorded. The shot after quit would show up here if it were
  // reached.
  EXPECT_EQ(Frames(*quits, other), std::vector<std::string>{""});
  EXPECT_FALSE(other.debugView);
  EXPECT_TRUE(quits->error().empty());
}

}  // namespace
