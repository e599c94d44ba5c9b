#include "platform/app/DesktopFrontend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "platform/adkit/AdKitSim.h"
#include "platform/app/GameDirector.h"
#include "platform/app/HeadlessFrontend.h"
#include "platform/app/PointerQueue.h"
#include "platform/app/WindowScript.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

namespace eng {

namespace {

// The ad kits' test ads: a full-screen card with a countdown and a close button, and a banner strip.
void AddAdOverlay(Renderer& renderer, int w, int h) {
  const AdScreenState ad = AdKitSim::Screen();
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (ad.bannerVisible) {
    const float bh = std::max(50.0f, fh * 0.07f);
    renderer.overlay.push_back(OverlayItem{0, ad.bannerAtTop ? fh - bh : 0.0f, fw, bh, Color{0.95f, 0.95f, 0.95f, 1},
                                           "TEST BANNER  " + ad.bannerAdUnitId, bh * 0.35f, Color{0.1f, 0.1f, 0.1f, 1}});
  }
  if (!ad.showing) return;
  const char* kind = ad.format == AdFormat::Rewarded ? "REWARDED TEST AD" : "TEST AD";
  renderer.overlay.push_back(OverlayItem{0, 0, fw, fh, Color{0.08f, 0.09f, 0.15f, 0.97f}, kind, fh * 0.05f});
  renderer.overlay.push_back(OverlayItem{0, fh * 0.35f, fw, fh * 0.06f, Color{0, 0, 0, 0}, ad.adUnitId, fh * 0.025f,
                                         Color{0.7f, 0.7f, 0.8f, 1}});
  const ScreenRect c = AdKitSim::CloseControl();
  char label[32];
  if (ad.secondsLeft > 0.0f) std::snprintf(label, sizeof label, "%d", static_cast<int>(std::ceil(ad.secondsLeft)));
  else std::snprintf(label, sizeof label, "X");
  renderer.overlay.push_back(OverlayItem{c.x, c.y, c.w, c.h, Color{1, 1, 1, 0.9f}, label, c.h * 0.5f, Color{0, 0, 0, 1}});
}

// The phone-shaped default window made smaller, upright as it is, until it fits the display's usable
// area with room for a title bar: a 540 x 960 window on a 1280 x 720 screen would open partly off it.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  constexpr int kTitleBar = 48;
  const double room = std::max(64, usable.h - kTitleBar);
  const double scale = std::min({1.0, room / height, static_cast<double>(usable.w) / width});
  width = std::max(64, static_cast<int>(width * scale));
  height = std::max(64, static_cast<int>(height * scale));
}

const char* const kNoDisplay =
    "throng: no display could be opened (%s).\n"
    "Play without a window: throng --headless --autoplay --levels 3\n";

bool WindowlessDriver(const std::string& driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// A script's requests, served by the window it runs in.
class ScriptHost : public WindowScriptHost {
 public:
  ScriptHost(Runtime& runtime, Renderer& renderer, PointerQueue& pointer, const int& width, const int& height)
      : _rt(runtime), _renderer(renderer), _pointer(pointer), _w(width), _h(height) {}
  void PointerDown(float x, float y) override { _pointer.Press(x, static_cast<float>(_h) - y); }
  void PointerMove(float x, float y) override { _pointer.Move(x, static_cast<float>(_h) - y); }
  void PointerUp(float x, float y) override { _pointer.Release(x, static_cast<float>(_h) - y); }
  bool Shot(const std::string& file, std::string& error) override {
    int pw = 0, ph = 0;
    const std::vector<uint8_t> pixels = _renderer.ReadPixels(pw, ph);
    if (WritePpm(file, pixels, pw, ph)) return true;
    error = "cannot write the screenshot '" + file + "'";
    return false;
  }
  void SetDebugView(bool on) override { _renderer.debugView = on; }
  bool FindControl(const std::string& op, float& x, float& y) override { return FindControlCentre(_rt, op, _h, x, y); }
  bool FindAdClose(float& x, float& y) override { return FindAdCloseCentre(_h, x, y); }
  bool AdShown() override { return AdKitSim::Screen().showing; }
  // A back press the game does not take (outside a run, no page of its own open) closes the window.
  void Back() override {
    if (!GamePause::Ask(GamePause::Request::Back)) quit = true;
  }
  void Away() override { GamePause::Ask(GamePause::Request::Away); }
  bool quit = false;

 private:
  Runtime& _rt;
  Renderer& _renderer;
  PointerQueue& _pointer;
  const int& _w;
  const int& _h;
};

}  // namespace

int RunDesktop(const Options& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, kNoDisplay, SDL_GetError());
    return 1;
  }
  // Without a display SDL falls back to drivers that open no visible window; a game nobody can see is
  // not what was asked for, unless SDL_VIDEODRIVER chose that driver on purpose.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && WindowlessDriver(driver)) {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (!chosen || SDL_strcasecmp(chosen, driver) != 0) {
      const std::string why = std::string("only SDL's '") + driver + "' video driver is available";
      std::fprintf(stderr, kNoDisplay, why.c_str());
      SDL_Quit();
      return 1;
    }
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are handled as touches
  int width = options.width, height = options.height;
  if (!options.sizeGiven) FitToDisplay(width, height);
  SDL_Window* window = SDL_CreateWindow("Throng", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "throng: the window could not be created: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "throng: no GL ES 3.0 context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  if (!PrepareServices(options)) return 1;

  int exitCode = 0;
  std::unique_ptr<WindowScript> script;
  if (!options.script.empty()) {
    std::string error;
    script = WindowScript::Load(options.script, error);
    if (!script) std::fprintf(stderr, "throng: %s\n", error.c_str());
    else if (options.autoplay && script->usesPointer()) {
      std::fprintf(stderr, "throng: the script '%s' moves the pointer, which the autoplay bot owns\n",
                   options.script.c_str());
      script.reset();
    }
    if (!script) exitCode = 1;
  }
  if (exitCode == 0) {
    Renderer renderer;
    renderer.debugView = options.debugView;
    std::string error;
    if (!renderer.Init(error)) {
      std::fprintf(stderr, "throng: the renderer cannot start: %s\n", error.c_str());
      exitCode = 1;
    } else {
      Runtime rt;
      int w = width, h = height;
      // Mouse events come in window points; the game's pointer is in the drawable's pixels, as its screen is
      // (a high-density display has several pixels to a point).
      float pixelsPerPoint = 1.0f;
      auto measure = [&] {
        SDL_GL_GetDrawableSize(window, &w, &h);
        Screen::SetSize(w, h);
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window, &pw, &ph);
        pixelsPerPoint = pw > 0 ? static_cast<float>(w) / static_cast<float>(pw) : 1.0f;
      };
      measure();
      const std::string scene = StartScenePath(options);
      LoadResult loaded = SceneLoader::LoadSceneFile(scene);
      if (!loaded.ok) {
        std::fprintf(stderr, "throng: the scene '%s' cannot be loaded:\n%s", scene.c_str(), loaded.Message().c_str());
        exitCode = 1;
      } else {
        std::unique_ptr<GameDirector> director = CreateGameDirector();
        director->Begin(options);
        PointerQueue pointer;
        ScriptHost host(rt, renderer, pointer, w, h);
        // A script replaces the player's hands, so a stray mouse over the window changes nothing.
        const bool mouse = !script || !script->usesPointer();
        // A script or an explicit --dt asks for the same game on every machine: a fixed step, not the clock.
        const bool fixedStep = script || options.dtGiven;
        bool running = true, paused = false;
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        long long frame = 0;
        rt.renderHook = [&] {
          renderer.NewFrame(w, h, Time::deltaTime());
          AddAdOverlay(renderer, w, h);
          renderer.Draw(rt);
        };
        while (running) {
          SDL_Event e;
          while (SDL_PollEvent(&e)) {
            switch (e.type) {
              case SDL_QUIT: running = false; break;
              case SDL_KEYDOWN:
                // Escape pauses a run rather than quit it; at a page it closes the window as before.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) host.Back();
                if (e.key.keysym.sym == SDLK_F1) renderer.debugView = !renderer.debugView;
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) Input::FeedKey(Key::Return);
                if (e.key.keysym.sym == SDLK_BACKSPACE) Input::FeedKey(Key::Backspace);
                break;
              case SDL_TEXTINPUT:
                Input::FeedText(e.text.text);
                break;
              case SDL_WINDOWEVENT:
                // A script's run does not depend on where the desktop's focus is.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !script) {
                  paused = true;
                  host.Away();  // a run waits on its pause page for the player to come back
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) paused = false;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) measure();
                break;
              case SDL_MOUSEBUTTONDOWN:
                if (mouse && e.button.button == SDL_BUTTON_LEFT)
                  pointer.Press(e.button.x * pixelsPerPoint, h - e.button.y * pixelsPerPoint);
                break;
              case SDL_MOUSEBUTTONUP:
                if (mouse && e.button.button == SDL_BUTTON_LEFT)
                  pointer.Release(e.button.x * pixelsPerPoint, h - e.button.y * pixelsPerPoint);
                break;
              case SDL_MOUSEMOTION:
                if (mouse) pointer.Move(e.motion.x * pixelsPerPoint, h - e.motion.y * pixelsPerPoint);
                break;
              case SDL_FINGERDOWN:
                if (mouse) pointer.Press(e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
                break;
              case SDL_FINGERUP:
                if (mouse) pointer.Release(e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
                break;
              case SDL_FINGERMOTION:
                if (mouse) pointer.Move(e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
                break;
              default: break;
            }
          }
          const Uint64 now = SDL_GetPerformanceCounter();
          const double dt = fixedStep ? options.dt : static_cast<double>(now - last) / frequency;
          last = now;
          if (paused) {
            renderer.NewFrame(w, h, 0.0f);
            renderer.overlay.push_back(OverlayItem{0, h * 0.45f, static_cast<float>(w), h * 0.1f, Color{0, 0, 0, 0.6f},
                                                   "PAUSED", 48.0f});
            renderer.Draw(rt);
          } else {
            // With autoplay the director's bot owns the pointer; otherwise the player's mouse or touch does.
            if (options.autoplay) director->BeforeFrame();
            else {
              bool down = false;
              float px = 0, py = 0;
              pointer.Next(down, px, py);
              Input::Feed(down, px, py);
              director->BeforeFrame();
            }
            rt.Frame(dt);
            director->AfterFrame();
          }
          ++frame;
          // The frame just drawn is still in the back buffer: screenshots are read before the swap.
          if (host.quit) running = false;
          if (script && !paused) {
            script->AfterFrame(host);
            if (script->finished()) {
              running = false;
              if (!script->error().empty()) {
                std::fprintf(stderr, "throng: %s\n", script->error().c_str());
                exitCode = 1;
              }
            }
          }
          const bool lastFrame = !running || (options.frames > 0 && frame >= options.frames) || director->Finished();
          if (lastFrame && !options.screenshot.empty()) {
            std::string why;
            if (!host.Shot(options.screenshot, why)) Log::Error(why);
          }
          SDL_GL_SwapWindow(window);
          if (options.frames > 0 && frame >= options.frames) running = false;
          if (director->Finished()) {
            if (exitCode == 0) exitCode = director->ExitCode();
            running = false;
          }
        }
      }
      renderer.Shutdown();
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}

}  // namespace eng
