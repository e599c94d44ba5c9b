// The game in a real window on a private Xvfb: scripted seeded runs photographed on every page, the window
// driven by xdotool like a player's mouse, and what throng says when there is no display at all.
// Screenshots stay in <build>/window-shots/ for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "platform/data/SceneLoader.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"
#include "support/FrameDriver.h"
#include "window/WindowTestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace wintest;

namespace {

constexpr int kWidth = 270, kHeight = 480;  // small: llvmpipe draws every pixel on the CPU
const std::string kSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);
// A large step keeps a whole level within a few seconds of drawing; a fixed one keeps it the same level.
const std::string kStep = "0.05";
// A scripted run's frames are bounded by its script: this limit only catches a hang, with room for the
// sanitizer build on two cores, where a lost level with its ad runs for about 90 s.
constexpr std::chrono::seconds kScriptedRunLimit(300);

std::string Throng() { return std::string(THRONG_BINARY_DIR) + "/throng"; }

fs::path ShotsFolder() {
  const fs::path p = fs::path(THRONG_BINARY_DIR) / "window-shots";
  fs::create_directories(p);
  return p;
}

fs::path TempRoot() { return fs::temp_directory_path() / ("throng-window-" + std::to_string(::getpid())); }

fs::path FreshFolder(const std::string& name) {
  const fs::path p = TempRoot() / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (FindProgram(tool).empty())
        GTEST_SKIP() << tool << " is not installed; the window tests need the xvfb and xdotool packages";
    ASSERT_TRUE(fs::exists(Throng())) << "build the throng program first: " << Throng();
    std::string error;
    ASSERT_TRUE(_x.Start(1024, 1024, error)) << error;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(TempRoot(), ec);  // the screenshots worth keeping were copied out
  }

  // A game process on our display with settings of its own (so every run starts at level 1).
  ProcessOptions Game(const std::string& name, std::vector<std::string> args) {
    const fs::path dir = FreshFolder(name);
    ProcessOptions o;
    o.argv = {Throng()};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.setEnv = {{"DISPLAY", _x.display()}, {"THRONG_DATA_DIR", (dir / "data").string()}};
    o.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    o.cwd = dir;
    o.stdoutFile = dir / "stdout.txt";
    o.stderrFile = dir / "stderr.txt";
    return o;
  }

  XServer _x;
};

// Where the start page's control is at the window's size, and its fill colour: from the scene itself, as
// the game lays it out.
struct Control {
  float x = 0, y = 0;  // window pixels, top-left origin
  float edgeX = 0;     // a point inside the control but off its label
  eng::Color color;
};

bool ControlOf(const std::string& op, Control& out, const std::string& page = "/Canvas/");
bool StartControl(Control& out) { return ControlOf("StartButton", out); }

// The first control on `page` that calls `op`, as the default game lays it out at the window's size.
bool ControlOf(const std::string& op, Control& out, const std::string& page) {
  const fs::path data = FreshFolder("layout");
  ::setenv("THRONG_DATA_DIR", (data / "data").c_str(), 1);
  eng::Runtime rt;
  eng::Screen::SetSize(kWidth, kHeight);
  eng::LoadResult loaded = eng::SceneLoader::LoadSceneFile(std::string(THRONG_SOURCE_DIR) + "/assets/scenes/Game.json");
  if (!loaded.ok) return false;
  eng::test::FrameDriver frames{rt};
  frames.Run(3);
  // Pages that are not up yet (the settings and pause pages) are laid out all the same.
  for (eng::Button* b : rt.FindObjectsOfType<eng::Button>(true))
    for (const eng::EventCall& call : b->onClick.calls) {
      if (call.op != op || b->gameObject().Path().rfind(page, 0) != 0) continue;
      const eng::ScreenRect r = eng::UiLayout::RectOf(b->transform());
      out.x = r.x + r.w * 0.5f;
      out.y = kHeight - (r.y + r.h * 0.5f);
      out.edgeX = r.x + std::min(6.0f, r.w * 0.1f);
      const eng::Image* img = b->gameObject().GetComponent<eng::Image>();
      if (!img) return false;
      out.color = img->color;
      return true;
    }
  return false;
}

// The first seed whose first level the autoplay bot wins headless, with the window run's size and step.
int WinningSeed(std::string& tried) {
  for (int seed = 1; seed <= 30; ++seed) {
    const fs::path dir = FreshFolder("seed-search");
    ProcessOptions o;
    o.argv = {Throng(), "--headless", "--autoplay", "--levels", "1", "--seed", std::to_string(seed), "--dt", kStep,
              "--size", kSize};
    o.setEnv = {{"THRONG_DATA_DIR", (dir / "data").string()}};
    std::string out;
    RunProgram(o, seconds(20), out);
    tried += "seed " + std::to_string(seed) + ": " + out.substr(0, 200) + "\n";
    if (out.find("level 1: won") != std::string::npos) return seed;
  }
  return 0;
}

TEST_F(WindowRun, ScriptedSeededLevelsShowStartPlayWinAndLosePages) {
  Control start;
  ASSERT_TRUE(StartControl(start)) << "the game scene has no start control with an image";
  std::string tried;
  const int winSeed = WinningSeed(tried);
  ASSERT_GT(winSeed, 0) << "the bot won no first level headless:\n" << tried;

  // The player: start, drags left and right, then hands off the crowd until it is wiped out.
  const std::string underAd = std::to_string(int(start.x)) + " " + std::to_string(int(start.y));
  ProcessOptions lose = Game("lose", {"--seed", "2", "--dt", kStep, "--size", kSize, "--script", "lose.txt"});
  WriteText(lose.cwd / "lose.txt",
            "wait-control 600 StartButton\n"
            "wait 4\n"
            "shot start.ppm\n"
            "press 600 StartButton\n"
            "wait 10\n"
            "drag 135 400 50 400 10\n"
            "drag 50 400 220 400 14\n"
            "drag 220 400 135 400 8\n"
            "wait 4\n"
            "shot play.ppm\n"
            "wait-log 2000 youlose\n"
            "wait 10\n"
            "shot lose.ppm\n"
            // The session's first level ends without an ad; the hands-off crowd loses the next one too.
            "press 600 Restart\n"
            "press 600 StartButton\n"
            "wait-log 3000 youlose\n"
            "wait 10\n"
            // That lose page's control shows the ad and restarts; a press on the start page's control under
            // the ad must not start the level, the ad's close control ends it once its countdown is over.
            "press 600 Restart\n"
            "wait 20\n"
            "shot ad.ppm\n"
            "tap " +
                underAd + "\n" +
                "wait 10\n"
                "close-ad 600\n"
                "wait 3\n"
                "shot afterad.ppm\n");
  // The bot plays the seed it won headless; the shot comes before it presses the win page's control.
  ProcessOptions win = Game("win", {"--autoplay", "--seed", std::to_string(winSeed), "--dt", kStep, "--size", kSize,
                                    "--script", "win.txt"});
  WriteText(win.cwd / "win.txt", "wait-log 3000 you win\nwait 6\nshot win.ppm\n");

  Process loser, winner;
  std::string error;
  ASSERT_TRUE(loser.Start(lose, error)) << error;
  ASSERT_TRUE(winner.Start(win, error)) << error;
  const int loseCode = loser.Wait(kScriptedRunLimit);
  const int winCode = winner.Wait(kScriptedRunLimit);
  const std::string loseOut = ReadFile(lose.stdoutFile), winOut = ReadFile(win.stdoutFile);
  EXPECT_EQ(loseCode, 0) << ReadFile(lose.stderrFile).substr(0, 2000);
  EXPECT_EQ(winCode, 0) << ReadFile(win.stderrFile).substr(0, 2000);
  EXPECT_NE(loseOut.find("level 1: lost"), std::string::npos)
      << "seed 2 no longer loses with the drags of lose.txt; pick another seed\n" << loseOut;
  EXPECT_NE(winOut.find("level 1: won"), std::string::npos)
      << "seed " << winSeed << " won headless but not in the window\n" << winOut;

  const std::vector<std::pair<std::string, fs::path>> shots = {
      {"start", lose.cwd / "start.ppm"}, {"play", lose.cwd / "play.ppm"}, {"win", win.cwd / "win.ppm"},
      {"lose", lose.cwd / "lose.ppm"},   {"ad", lose.cwd / "ad.ppm"},     {"afterad", lose.cwd / "afterad.ppm"}};
  std::vector<Image> images(shots.size());
  for (size_t i = 0; i < shots.size(); ++i) {
    ASSERT_TRUE(ReadPpm(shots[i].second, images[i])) << "no readable screenshot " << shots[i].second;
    fs::copy_file(shots[i].second, ShotsFolder() / (shots[i].first + ".ppm"), fs::copy_options::overwrite_existing);
    EXPECT_EQ(images[i].width, kWidth) << shots[i].first;
    EXPECT_EQ(images[i].height, kHeight) << shots[i].first;
    // A cleared or single-colour frame has a handful of colours; a drawn page has hundreds.
    EXPECT_GT(DistinctColours(images[i]), 200) << shots[i].first << " looks blank";
  }
  // The start page after the ad looks like the first one (the camera may stand elsewhere); every other pair
  // differs.
  const size_t first = 0, ad = 4, afterAd = 5;
  for (size_t i = 0; i < images.size(); ++i)
    for (size_t j = i + 1; j < images.size(); ++j)
      if (!(i == first && j == afterAd)) {
        EXPECT_GT(DifferentShare(images[i], images[j]), 0.10)
            << shots[i].first << " and " << shots[j].first << " show nearly the same picture";
      }
  auto near = [](const uint8_t* p, const eng::Color& c) {
    return std::abs(p[0] - c.r * 255) < 30 && std::abs(p[1] - c.g * 255) < 30 && std::abs(p[2] - c.b * 255) < 30;
  };
  const int sx = static_cast<int>(start.edgeX), sy = static_cast<int>(start.y);
  EXPECT_FALSE(near(images[ad].At(sx, sy), start.color)) << "the ad covers the start page's control";
  EXPECT_TRUE(near(images[afterAd].At(sx, sy), start.color))
      << "after the ad the start page still shows: the press under the ad did not start the level";
}

// The horizontal centre of the crowd's blue in the lower part of the window; negative when none shows.
double CrowdX(const Image& image) {
  double sum = 0;
  int count = 0;
  for (int y = image.height / 2; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      if (p[2] > 100 && p[2] > 2.5 * p[0] && p[2] > 1.5 * p[1]) {
        sum += x;
        ++count;
      }
    }
  return count >= 20 ? sum / count : -1.0;
}

TEST_F(WindowRun, XdotoolClickStartsTheLevelAndDragsSteerTheCrowd) {
  const std::string import = FindProgram("import");
  if (import.empty()) GTEST_SKIP() << "ImageMagick's import is not installed; it reads the window's pixels";
  Control start;
  ASSERT_TRUE(StartControl(start)) << "the game scene has no start control with an image";

  ProcessOptions o = Game("xdotool", {"--seed", "3", "--size", kSize});
  Process game;
  std::string error;
  ASSERT_TRUE(game.Start(o, error)) << error;
  auto xdotool = [&](std::vector<std::string> args, std::string& out) {
    ProcessOptions x;
    x.argv = {FindProgram("xdotool")};
    x.argv.insert(x.argv.end(), args.begin(), args.end());
    x.setEnv = {{"DISPLAY", _x.display()}};
    return RunProgram(x, seconds(10), out);
  };
  std::string window;
  ASSERT_TRUE(PollUntil(
      [&] {
        std::string out;
        if (xdotool({"search", "--name", "^Throng$"}, out) != 0) return false;
        window = out.substr(0, out.find('\n'));
        return !window.empty();
      },
      seconds(15)))
      << "no Throng window appeared\n" << ReadFile(o.stderrFile).substr(0, 2000);
  std::string out;
  // No window manager gives the focus; without it the game pauses.
  xdotool({"windowfocus", "--sync", window}, out);

  const fs::path shot = o.cwd / "screen.ppm";
  auto capture = [&](Image& image) {
    ProcessOptions c;
    c.argv = {import, "-window", window, "-depth", "8", "ppm:" + shot.string()};
    c.setEnv = {{"DISPLAY", _x.display()}};
    std::string ignored;
    return RunProgram(c, seconds(10), ignored) == 0 && ReadPpm(shot, image) && image.width == kWidth &&
           image.height == kHeight;
  };
  auto near = [](const uint8_t* p, const eng::Color& c) {
    return std::abs(p[0] - c.r * 255) < 30 && std::abs(p[1] - c.g * 255) < 30 && std::abs(p[2] - c.b * 255) < 30;
  };
  Image image;
  const int sx = static_cast<int>(start.edgeX), sy = static_cast<int>(start.y);
  ASSERT_TRUE(PollUntil([&] { return capture(image) && near(image.At(sx, sy), start.color); }, seconds(20)))
      << "the start page's control never showed at " << sx << "," << sy;
  fs::copy_file(shot, ShotsFolder() / "xdotool-start.ppm", fs::copy_options::overwrite_existing);

  // A click on the start control: the page goes and the road shows.
  ASSERT_EQ(xdotool({"mousemove", "--window", window, std::to_string(int(start.x)), std::to_string(int(start.y)),
                     "click", "1"},
                    out),
            0)
      << out;
  ASSERT_TRUE(PollUntil([&] { return capture(image) && !near(image.At(sx, sy), start.color); }, seconds(10)))
      << "the start page stayed after the click";
  // Every wait from here on is on the game's frames, not on the clock: a starved machine draws fewer of them
  // but no fewer happen in the game. `drawn` waits until `frames` more were drawn after `seen` (the road moves
  // under a running crowd, so every frame differs from the last); `seen` ends as the last of them.
  auto drawn = [&](Image& seen, int frames) {
    for (int i = 0; i < frames; ++i) {
      Image next;
      if (!PollUntil([&] { return capture(next) && DifferentShare(seen, next, 0) > 0.0; }, seconds(20))) return false;
      seen = std::move(next);
    }
    return true;
  };
  // The follow camera eases in after the start; the crowd's place on the screen means something once it has.
  ASSERT_TRUE(capture(image));
  double settled = CrowdX(image);
  bool rests = false;
  for (int i = 0; i < 100 && !rests && drawn(image, 3); ++i) {
    const double previous = settled;
    settled = CrowdX(image);
    rests = previous >= 0 && settled >= 0 && std::abs(settled - previous) < 2.0;
  }
  ASSERT_TRUE(rests) << "no crowd in view, or it never came to rest on the screen: at " << settled;
  fs::copy_file(shot, ShotsFolder() / "xdotool-play.ppm", fs::copy_options::overwrite_existing);

  // A pointer step is taken once two more frames were drawn after it was sent: the second began after it.
  auto taken = [&](const std::string& what) {
    Image seen;
    if (capture(seen) && drawn(seen, 2)) return true;
    ADD_FAILURE() << "the game drew no new frame after " << what;
    return false;
  };
  // Drags move the crowd the way the pointer goes: down, eight steps while held, up.
  auto drag = [&](int fromX, int toX) {
    const std::string y = "400";
    if (xdotool({"mousemove", "--window", window, std::to_string(fromX), y, "mousedown", "1"}, out) != 0 ||
        !taken("the press"))
      return false;
    for (int i = 1; i <= 8; ++i) {
      const std::string x = std::to_string(fromX + (toX - fromX) * i / 8);
      if (xdotool({"mousemove", "--window", window, x, y}, out) != 0 || !taken("a move to " + x)) return false;
    }
    return xdotool({"mouseup", "1"}, out) == 0 && taken("the release");
  };
  // The camera follows two thirds of the steering, so what stays of a drag on the screen is a third of the
  // crowd's move: the first drag goes the way with more room, the second right across the road.
  const double before = CrowdX(image);
  ASSERT_TRUE(drag(135, 235)) << out;
  double right = -1;
  EXPECT_TRUE(
      PollUntil([&] { return capture(image) && (right = CrowdX(image)) >= 0 && right > before + 15; }, seconds(20)))
      << "a drag to the right did not move the crowd right: " << before << " -> " << right;
  fs::copy_file(shot, ShotsFolder() / "xdotool-right.ppm", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(drag(235, 35)) << out;
  double left = -1;
  EXPECT_TRUE(
      PollUntil([&] { return capture(image) && (left = CrowdX(image)) >= 0 && left < right - 15; }, seconds(20)))
      << "a drag to the left did not move the crowd left: " << right << " -> " << left;
  fs::copy_file(shot, ShotsFolder() / "xdotool-left.ppm", fs::copy_options::overwrite_existing);
  EXPECT_TRUE(game.Running()) << ReadFile(o.stderrFile).substr(0, 2000);
}

// A pause in the window stands the game still (the same picture for as long as it lasts) and the run goes
// on as if there had been none: a hands-off crowd loses its level at the same second, paused or not.
TEST_F(WindowRun, ScriptedPauseStandsTheGameStillAndTheRunGoesOnTheSame) {
  const std::string play = "press 600 StartButton\nwait 40\n";
  const std::string end = "wait-log 2000 youlose\nwait 2\n";
  ProcessOptions plain = Game("plain", {"--seed", "2", "--dt", kStep, "--size", kSize, "--script", "s.txt"});
  WriteText(plain.cwd / "s.txt", play + end);
  ProcessOptions paused = Game("paused", {"--seed", "2", "--dt", kStep, "--size", kSize, "--script", "s.txt"});
  WriteText(paused.cwd / "s.txt", play +
                                      "press 100 Pause\nwait 2\nshot p1.ppm\nwait 60\nshot p2.ppm\n"
                                      "press 100 Open\npress 100 ToggleReducedMotion\nwait 2\nshot settings.ppm\n"
                                      // Escape's way in: the first closes the settings page, the second resumes.
                                      "back\nwait 2\nshot back.ppm\nback\nwait 20\nshot resumed.ppm\n" +
                                      end);
  Process a, b;
  std::string error;
  ASSERT_TRUE(a.Start(plain, error)) << error;
  ASSERT_TRUE(b.Start(paused, error)) << error;
  EXPECT_EQ(a.Wait(kScriptedRunLimit), 0) << ReadFile(plain.stderrFile).substr(0, 2000);
  EXPECT_EQ(b.Wait(kScriptedRunLimit), 0) << ReadFile(paused.stderrFile).substr(0, 2000);
  const std::regex line(R"(level 1: lost [^\n]*)");
  std::smatch plainLine, pausedLine;
  const std::string plainOut = ReadFile(plain.stdoutFile), pausedOut = ReadFile(paused.stdoutFile);
  ASSERT_TRUE(std::regex_search(plainOut, plainLine, line)) << plainOut;
  ASSERT_TRUE(std::regex_search(pausedOut, pausedLine, line)) << pausedOut;
  EXPECT_EQ(pausedLine.str(), plainLine.str());

  std::map<std::string, Image> shot;
  for (const char* name : {"p1", "p2", "settings", "back", "resumed"}) {
    ASSERT_TRUE(ReadPpm(paused.cwd / (std::string(name) + ".ppm"), shot[name])) << name;
    fs::copy_file(paused.cwd / (std::string(name) + ".ppm"), ShotsFolder() / (std::string("pause-") + name + ".ppm"),
                  fs::copy_options::overwrite_existing);
  }
  EXPECT_LT(DifferentShare(shot["p1"], shot["p2"], 2), 0.001) << "the game moved while paused";
  EXPECT_GT(DifferentShare(shot["p1"], shot["settings"]), 0.10) << "the settings page did not show";
  EXPECT_LT(DifferentShare(shot["p1"], shot["back"], 2), 0.001) << "back did not return to the pause page";
  EXPECT_GT(DifferentShare(shot["p1"], shot["resumed"]), 0.05) << "the game did not go on after the second back";
  EXPECT_NE(ReadFile(paused.cwd / "data" / "settings.json").find("\"ReducedMotion\": 1"), std::string::npos);
}

// With real keys and the window's close button: Escape pauses a run and resumes it, a setting changed on the
// way is in the settings file once the close button has ended the game, and the level reached is kept.
TEST_F(WindowRun, EscapePausesTheRunAndTheCloseButtonEndsTheGameWithEverySettingSaved) {
  const std::string import = FindProgram("import");
  if (import.empty()) GTEST_SKIP() << "ImageMagick's import is not installed; it reads the window's pixels";
  Control settings, palette, close, start, resume;
  ASSERT_TRUE(ControlOf("Open", settings, "/Canvas/Start/") && ControlOf("TogglePalette", palette) &&
              ControlOf("Close", close) && ControlOf("StartButton", start) && ControlOf("Resume", resume))
      << "the game scene lacks a control of the settings or pause pages";
  ProcessOptions o = Game("escape", {"--seed", "3", "--size", kSize});
  fs::create_directories(o.cwd / "data");
  WriteText(o.cwd / "data" / "settings.json", "{\"Level\": 4}");
  Process game;
  std::string error;
  ASSERT_TRUE(game.Start(o, error)) << error;
  auto xdotool = [&](std::vector<std::string> args) {
    ProcessOptions x;
    x.argv = {FindProgram("xdotool")};
    x.argv.insert(x.argv.end(), args.begin(), args.end());
    x.setEnv = {{"DISPLAY", _x.display()}};
    std::string out;
    return RunProgram(x, seconds(10), out) == 0 ? out : std::string();
  };
  std::string window;
  ASSERT_TRUE(PollUntil(
      [&] {
        const std::string out = xdotool({"search", "--name", "^Throng$"});
        window = out.substr(0, out.find('\n'));
        return !window.empty();
      },
      seconds(15)))
      << "no Throng window appeared\n"
      << ReadFile(o.stderrFile).substr(0, 2000);
  xdotool({"windowfocus", "--sync", window});
  const fs::path file = o.cwd / "screen.ppm";
  auto capture = [&](Image& image) {
    ProcessOptions c;
    c.argv = {import, "-window", window, "-depth", "8", "ppm:" + file.string()};
    c.setEnv = {{"DISPLAY", _x.display()}};
    std::string ignored;
    return RunProgram(c, seconds(10), ignored) == 0 && ReadPpm(file, image) && image.width == kWidth;
  };
  auto shows = [&](const Control& c) {
    Image image;
    if (!capture(image)) return false;
    const uint8_t* p = image.At(static_cast<int>(c.edgeX), static_cast<int>(c.y));
    return std::abs(p[0] - c.color.r * 255) < 30 && std::abs(p[1] - c.color.g * 255) < 30 &&
           std::abs(p[2] - c.color.b * 255) < 30;
  };
  // A player's click: over the control first, then down and up; and a moment before the next.
  auto click = [&](const Control& c) {
    xdotool({"mousemove", "--window", window, std::to_string(int(c.x)), std::to_string(int(c.y)), "sleep", "0.1",
             "click", "1", "sleep", "0.2"});
  };
  ASSERT_TRUE(PollUntil([&] { return shows(start); }, seconds(20))) << "the start page never showed";
  click(settings);
  // The settings page is dark from edge to edge (its rows are grey, like the road beside the start page).
  auto settingsShow = [&] {
    Image image;
    if (!capture(image)) return false;
    const uint8_t* corner = image.At(2, kHeight / 2);
    return corner[0] < 40 && corner[1] < 50 && corner[2] < 70;
  };
  ASSERT_TRUE(PollUntil(settingsShow, seconds(10))) << "the settings page never showed";
  click(palette);
  click(close);
  ASSERT_TRUE(PollUntil([&] { return shows(start); }, seconds(10)))
      << "the settings page did not close (its controls at " << palette.x << "," << palette.y << " and " << close.x
      << "," << close.y << ")";
  click(start);
  ASSERT_TRUE(PollUntil([&] { return !shows(start); }, seconds(10))) << "the start control did not start the run";
  std::this_thread::sleep_for(milliseconds(500));

  xdotool({"key", "--window", window, "Escape"});
  ASSERT_TRUE(PollUntil([&] { return shows(resume); }, seconds(10))) << "Escape did not open the pause page";
  Image first, later;
  ASSERT_TRUE(capture(first));
  std::this_thread::sleep_for(milliseconds(700));
  ASSERT_TRUE(capture(later));
  EXPECT_LT(DifferentShare(first, later, 2), 0.001) << "the game moved while paused";
  fs::copy_file(file, ShotsFolder() / "escape-pause.ppm", fs::copy_options::overwrite_existing);
  xdotool({"key", "--window", window, "Escape"});
  EXPECT_TRUE(PollUntil([&] { return !shows(resume); }, seconds(10))) << "a second Escape did not resume";
  EXPECT_TRUE(game.Running()) << "Escape in a run closed the game";

  ASSERT_TRUE(AskWindowToClose(_x.display(), std::stoul(window), error)) << error;
  EXPECT_EQ(game.Wait(seconds(15)), 0) << "the close button did not end the game\n"
                                       << ReadFile(o.stderrFile).substr(0, 2000);
  const std::string saved = ReadFile(o.cwd / "data" / "settings.json");
  EXPECT_NE(saved.find("\"ColourBlindPalette\": 1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"Level\": 4"), std::string::npos) << saved;
}

// Headless runs play scripts too: back presses pause and resume an autoplayed run, which ends as it would
// have; a script the run cannot play is refused with the reason.
TEST(HeadlessScript, BackPressesPauseTheRunAndItEndsTheSame) {
  ASSERT_TRUE(fs::exists(Throng())) << "build the throng program first: " << Throng();
  const fs::path dir = FreshFolder("headless-script");
  auto run = [&](const std::string& name, const std::string& script, std::string& out) {
    WriteText(dir / (name + ".txt"), script);
    ProcessOptions o;
    o.argv = {Throng(),
              "--headless",
              "--autoplay",
              "--seed",
              "3",
              "--levels",
              "2",
              "--script",
              (dir / (name + ".txt")).string(),
              "--log",
              (dir / (name + ".log")).string()};
    o.setEnv = {{"THRONG_DATA_DIR", (dir / name).string()}};
    return RunProgram(o, seconds(60), out);
  };
  auto levelLines = [](const std::string& out) {
    std::string lines;
    const std::regex line(R"(level \d+: (won|lost) [^\n]*)");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) lines += it->str() + "\n";
    return lines;
  };
  std::string plain, paused;
  ASSERT_EQ(run("plain", "wait 1\n", plain), 0) << plain;
  ASSERT_EQ(run("paused", "wait 300\nback\nwait 600\nback\nwait 1200\naway\nwait 10\nback\n", paused), 0) << paused;
  EXPECT_EQ(levelLines(paused), levelLines(plain));
  EXPECT_FALSE(levelLines(plain).empty()) << plain;
  const std::string log = ReadFile(dir / "paused.log");
  size_t pauses = 0;
  for (size_t at = log.find("game paused"); at != std::string::npos; at = log.find("game paused", at + 1)) ++pauses;
  EXPECT_EQ(pauses, 2u) << log.substr(0, 2000);  // one by back, one by leaving

  std::string out;
  EXPECT_EQ(run("pointer", "tap 10 10\n", out), 1);
  EXPECT_NE(out.find("moves the pointer, which the autoplay bot owns"), std::string::npos) << out;
  EXPECT_EQ(run("shot", "wait 2\nshot a.ppm\n", out), 1);
  EXPECT_NE(out.find("shot.txt:2: no picture of 'a.ppm' without a window"), std::string::npos) << out;
}

// Needs no X server: it is about having none.
TEST(NoDisplay, ThrongSaysSoAndTellsHowToRunHeadless) {
  ASSERT_TRUE(fs::exists(Throng())) << "build the throng program first: " << Throng();
  const fs::path dir = FreshFolder("nodisplay");
  ProcessOptions o;
  o.argv = {Throng(), "--frames", "3"};
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  o.setEnv = {{"THRONG_DATA_DIR", (dir / "data").string()}};
  std::string out;
  const int code = RunProgram(o, seconds(20), out);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("throng --headless --autoplay"))) << out;
  std::error_code ec;
  fs::remove_all(TempRoot(), ec);
}

}  // namespace
