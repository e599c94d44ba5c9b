#include "platform/app/WebFrontend.h"

#include "platform/app/PointerQueue.h"

// Guide: RunWebPage reads the query and builds one WebApp, then returns; the browser calls Frame once per
// display frame. Input arrives between frames through html5 callbacks and is queued for the next frame.
// With ?headless=1 the same director runs without drawing, as many fixed-step frames per browser frame as
// fit in a few milliseconds, so a seeded level gives the same level line as `throng --headless`.
#include <AL/alc.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/adkit/AdKitSim.h"
#include "platform/app/GameDirector.h"
#include "platform/app/HeadlessFrontend.h"
#include "platform/app/PageOptions.h"
#include "platform/audio/Audio.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/WebStorageBackend.h"
#include "platform/ui/TextPrompt.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

extern "C" {
// Emscripten's OpenAL has the pause extension under these names.
void emscripten_alcDevicePauseSOFT(ALCdevice* device);
void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
}

namespace eng {
namespace {

constexpr const char* kCanvas = "#canvas";
// Phones report up to 3 or 4 device pixels per CSS pixel; beyond 2 the fill cost grows and nobody sees it
// (web/index.html sizes the canvas with the same bound before the game starts).
constexpr double kMaxPixelRatio = 2.0;
// Headless pages: game frames per browser frame stop after this much wall time, so the page stays live.
constexpr double kHeadlessSliceMs = 12.0;

// (No backslashes in EM_JS code: the macro that carries it to JavaScript drops them.)
EM_JS(char*, PageQuery, (), {
  var q = (self.location && self.location.search) ? self.location.search.substring(1) : "";
  var size = lengthBytesUTF8(q) + 1;
  var out = _malloc(size);
  stringToUTF8(q, out, size);
  return out;
});

// The page's origin ("https://game.example"; "null" for a page opened from a file).
EM_JS(char*, PageOrigin, (), {
  var o = (self.location && self.location.origin) ? self.location.origin : "null";
  var size = lengthBytesUTF8(o) + 1;
  var out = _malloc(size);
  stringToUTF8(o, out, size);
  return out;
});

// Shows a failure on the page and in the console; the page has nothing else to show then.
EM_JS(void, ShowFailure, (const char* text), {
  var m = UTF8ToString(text);
  console.error(m);
  var el = document.getElementById("message");
  if (el) {
    el.textContent = m;
    el.hidden = false;
  }
});

EM_JS(void, CanvasOffset, (double* left, double* top), {
  var c = document.querySelector("#canvas");
  var r = c ? c.getBoundingClientRect() : { left: 0, top: 0 };
  HEAPF64[left >> 3] = r.left;
  HEAPF64[top >> 3] = r.top;
});

EM_JS(void, ConsoleLine, (int level, const char* text), {
  var m = UTF8ToString(text);
  if (level >= 2) console.error(m);
  else if (level === 1) console.warn(m);
  else console.log(m);
});

EM_JS(void, PageEvent, (const char* name, int value), {
  var key = UTF8ToString(name);
  Module[key] = value;
  if (key === "throngFirstFrame" && self.performance && performance.mark) performance.mark("throng-first-frame");
  // The page's own scripts follow the game through these (the screen's wake lock follows "throngInRun").
  if (self.document) document.dispatchEvent(new CustomEvent("throng:" + key, { detail: value }));
  var el = document.getElementById("message");
  if (key === "throngStarted" && el && !el.hidden && el.dataset.loading) el.hidden = true;
});

// Marks the end of a start-up step in the page's performance timeline (bench/web/first-frame.js reads them).
EM_JS(void, PageMark, (const char* name), {
  if (self.performance && performance.mark) performance.mark(UTF8ToString(name));
});

// The browser's own line entry: it brings up a phone's keyboard. 0 when the player cancels; the answer is
// cut to fit `out`.
EM_JS(int, AskText, (const char* question, const char* initial, char* out, int size), {
  if (!self.prompt) return 0;
  var answer = prompt(UTF8ToString(question), UTF8ToString(initial));
  if (answer == null) return 0;
  stringToUTF8(answer, out, size);
  return 1;
});

// The browser's vibration, where it has one (phones); nothing on a desktop browser.
EM_JS(void, PageVibrate, (int milliseconds), {
  if (self.navigator && navigator.vibrate) navigator.vibrate(milliseconds);
});

struct WebApp {
  Options options;
  bool drawing = true;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameDirector> director;
  std::unique_ptr<Renderer> renderer;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  bool contextLost = false;
  PointerQueue pointer;
  int width = 0, height = 0;     // drawing buffer, device pixels
  double cssWidth = 0, cssHeight = 0;
  double cssLeft = 0, cssTop = 0;  // the canvas on the page
  double pixelRatio = 1;
  bool hidden = false;
  bool paused = false;            // hidden, or back and waiting for a tap
  bool resumeOnRelease = false;   // the tap that ends a pause is not the game's
  double lastMs = 0;
  long long frame = 0;
  bool firstFrameShown = false;
  bool audioOpened = false;
  bool inRun = false;  // as last told to the page
  bool finished = false;
  int exitCode = 0;
  float pausedMasterVolume = 1.0f;
};

std::unique_ptr<WebApp>& App() {
  static std::unique_ptr<WebApp> app;
  return app;
}

void Finish(WebApp& a, int code) {
  if (a.finished) return;
  a.finished = true;
  a.exitCode = code;
  emscripten_cancel_main_loop();
  PageEvent("throngExit", code);
}

void Fail(const std::string& message) {
  ShowFailure(("throng: " + message).c_str());
  if (App()) Finish(*App(), 1);
}

// --- Page size ----------------------------------------------------------------------------------------------

void FitCanvas(WebApp& a) {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1) return;
  const double ratio = std::min(std::max(emscripten_get_device_pixel_ratio(), 1.0), kMaxPixelRatio);
  const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
  CanvasOffset(&a.cssLeft, &a.cssTop);
  a.cssWidth = w;
  a.cssHeight = h;
  a.pixelRatio = ratio;
  if (pw == a.width && ph == a.height) return;
  a.width = pw;
  a.height = ph;
  // Setting a canvas's size, even to the one it has, makes its drawing buffer anew (web/index.html sizes
  // it before the game starts).
  int canvasWidth = 0, canvasHeight = 0;
  emscripten_get_canvas_element_size(kCanvas, &canvasWidth, &canvasHeight);
  if (canvasWidth != pw || canvasHeight != ph) emscripten_set_canvas_element_size(kCanvas, pw, ph);
  Screen::SetSize(pw, ph);
}

// CSS pixels from the page's top-left to game pixels from the canvas's bottom-left.
void ToPixels(const WebApp& a, double clientX, double clientY, float& x, float& y) {
  const double sx = a.cssWidth > 0 ? a.width / a.cssWidth : 1.0;
  const double sy = a.cssHeight > 0 ? a.height / a.cssHeight : 1.0;
  x = static_cast<float>((clientX - a.cssLeft) * sx);
  y = static_cast<float>(a.height - (clientY - a.cssTop) * sy);
}

// --- Input --------------------------------------------------------------------------------------------------

long g_touchId = -1;  // the touch that steers; others are ignored until it ends

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebApp& a = *static_cast<WebApp*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    float x = 0, y = 0;
    ToPixels(a, static_cast<double>(t.clientX), static_cast<double>(t.clientY), x, y);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (g_touchId < 0 && t.isChanged) {
        g_touchId = t.identifier;
        a.pointer.Press(x, y);
      }
    } else if (t.identifier == g_touchId) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        a.pointer.Move(x, y);
      } else if (t.isChanged) {  // end or cancel
        a.pointer.Release(x, y);
        g_touchId = -1;
      }
    }
  }
  return EM_TRUE;  // no scrolling, no zoom, no mouse events made up from the touch
}

bool g_mouseDown = false;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebApp& a = *static_cast<WebApp*>(user);
  float x = 0, y = 0;
  ToPixels(a, static_cast<double>(e->clientX), static_cast<double>(e->clientY), x, y);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0 || g_touchId >= 0) return EM_FALSE;
      g_mouseDown = true;
      a.pointer.Press(x, y);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0 || !g_mouseDown) return EM_FALSE;
      g_mouseDown = false;
      a.pointer.Release(x, y);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (g_touchId < 0) a.pointer.Move(x, y);
      return EM_FALSE;
    default: return EM_FALSE;
  }
}

// --- Pause --------------------------------------------------------------------------------------------------

ALCdevice* AudioDevice() {
  ALCcontext* c = alcGetCurrentContext();
  return c ? alcGetContextsDevice(c) : nullptr;
}

void Pause(WebApp& a) {
  if (a.paused) return;
  a.paused = true;
  a.pointer.Clear();
  Input::Feed(false, 0, 0);
  if (ALCdevice* d = AudioDevice()) emscripten_alcDevicePauseSOFT(d);
  PageEvent("throngPaused", 1);
}

void Resume(WebApp& a) {
  if (!a.paused) return;
  a.paused = false;
  a.lastMs = emscripten_get_now();  // the time away is not game time
  if (ALCdevice* d = AudioDevice()) emscripten_alcDeviceResumeSOFT(d);
  PageEvent("throngPaused", 0);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  WebApp& a = *static_cast<WebApp*>(user);
  a.hidden = e->hidden;
  if (a.hidden) {
    // A run waits on its pause page for the player to come back.
    GamePause::Ask(GamePause::Request::Away);
    Pause(a);
  }
  return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* user) {
  static_cast<WebApp*>(user)->contextLost = true;
  return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void* user) {
  WebApp& a = *static_cast<WebApp*>(user);
  a.renderer = std::make_unique<Renderer>();
  std::string error;
  if (!a.renderer->Init(error)) {
    Fail("the renderer cannot start again after the GL context came back: " + error);
    return EM_TRUE;
  }
  a.contextLost = false;
  return EM_TRUE;
}

// --- Frames -------------------------------------------------------------------------------------------------

void AddAdOverlay(WebApp& a, const AdScreenState& ad) {
  Renderer& r = *a.renderer;
  const float s = static_cast<float>(a.pixelRatio);
  const float w = static_cast<float>(a.width), h = static_cast<float>(a.height);
  if (ad.bannerVisible) {
    const float bh = 50.0f * s;
    r.overlay.push_back(OverlayItem{0, ad.bannerAtTop ? h - bh : 0.0f, w, bh, Color{0.1f, 0.1f, 0.1f, 0.9f},
                                    "Test banner", 18.0f * s});
  }
  if (!ad.showing) return;
  r.overlay.push_back(OverlayItem{0, 0, w, h, Color{0.05f, 0.05f, 0.08f, 0.96f},
                                  ad.format == AdFormat::Rewarded ? "Test rewarded ad" : "Test ad", 32.0f * s});
  // The close control shows the countdown, then X; the ad kit takes the presses on it.
  const int left = static_cast<int>(std::ceil(ad.secondsLeft));
  const ScreenRect c = AdKitSim::CloseControl();
  r.overlay.push_back(OverlayItem{c.x, c.y, c.w, c.h, Color{0.25f, 0.25f, 0.3f, 1},
                                  left > 0 ? std::to_string(left) : "X", c.h * 0.45f});
}

void Draw(WebApp& a) {
  if (a.contextLost || !a.renderer) return;
  a.renderer->NewFrame(a.width, a.height, a.paused ? 0.0f : Time::deltaTime());
  AddAdOverlay(a, AdKitSim::Screen());
  if (a.paused) {
    const float s = static_cast<float>(a.pixelRatio);
    a.renderer->overlay.push_back(OverlayItem{0, a.height * 0.42f, static_cast<float>(a.width), a.height * 0.16f,
                                              Color{0, 0, 0, 0.6f}, a.hidden ? "PAUSED" : "PAUSED - tap to play",
                                              28.0f * s});
  }
  a.renderer->Draw(*a.rt);
  if (!a.firstFrameShown) {
    a.firstFrameShown = true;
    PageEvent("throngFirstFrame", 1);
  }
}

// A keyboard on the page types into the game's text entries (a road code on the start page).
EM_BOOL OnKeyPress(int, const EmscriptenKeyboardEvent* e, void*) {
  if (std::strlen(e->key) == 1 && !e->ctrlKey && !e->metaKey && !e->altKey) Input::FeedText(e->key);
  return EM_FALSE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  if (std::strcmp(e->key, "Enter") == 0) Input::FeedKey(Key::Return);
  if (std::strcmp(e->key, "Backspace") == 0) Input::FeedKey(Key::Backspace);
  return EM_FALSE;
}

void FeedPointer(WebApp& a) {
  bool down = false;
  float x = 0, y = 0;
  a.pointer.Next(down, x, y);
  if (a.options.autoplay) return;  // the bot holds the pointer
  // A full-screen ad takes the pointer itself, in the frame (it covers the screen).
  Input::Feed(down, x, y);
}

void DrawingFrame(WebApp& a) {
  const double now = emscripten_get_now();
  const double dt = std::max(0.0, (now - a.lastMs) / 1000.0);
  a.lastMs = now;
  FitCanvas(a);
  // The world's drawing starts once the first frame is up (StartDrawing).
  const bool startingWorld = a.firstFrameShown && !a.contextLost && !a.renderer->worldStarted();
  if (startingWorld) {
    std::string error;
    if (!a.renderer->StartWorld(error)) return Fail("the renderer cannot start: " + error);
  }
  if (a.paused) {
    bool down = false;
    float x = 0, y = 0;
    a.pointer.Next(down, x, y);
    if (!a.hidden && down) a.resumeOnRelease = true;
    if (!a.hidden && !down && a.resumeOnRelease) {
      a.resumeOnRelease = false;
      Resume(a);
    }
    Draw(a);
    return;
  }
  // The sound device opens a frame later still: the browser's audio takes tens of milliseconds to start,
  // and nothing sounds before the player's first tap (sources made before it move to the device).
  if (a.firstFrameShown && !startingWorld && !a.audioOpened) {
    a.audioOpened = true;
    Audio::OpenDefault();
  }
  a.director->BeforeFrame();
  FeedPointer(a);
  a.rt->Frame(dt);  // draws through renderHook
  a.director->AfterFrame();
  if (a.director->InRun() != a.inRun) {
    a.inRun = !a.inRun;
    PageEvent("throngInRun", a.inRun ? 1 : 0);
  }
  ++a.frame;
  if (a.director->Finished()) Finish(a, a.director->ExitCode());
  else if (a.options.frames > 0 && a.frame >= a.options.frames) Finish(a, 0);
}

// The headless frontend's loop, cut into slices of wall time.
void HeadlessFrame(WebApp& a) {
  const double start = emscripten_get_now();
  do {
    a.director->BeforeFrame();
    a.rt->Frame(a.options.dt);
    a.director->AfterFrame();
    ++a.frame;
    if (a.director->Finished()) return Finish(a, a.director->ExitCode());
    if (a.options.frames > 0 && a.frame >= a.options.frames) return Finish(a, 0);
    if (a.options.frames == 0 && a.options.levels == 0 && a.frame >= 60LL * 60 * 60) return Finish(a, 0);
  } while (emscripten_get_now() - start < kHeadlessSliceMs);
}

void Frame(void*) {
  WebApp& a = *App();
  if (a.finished) return;
  if (a.drawing) DrawingFrame(a);
  else HeadlessFrame(a);
}

bool StartDrawing(WebApp& a) {
  // web/index.html makes the canvas's context with these same attributes while the code compiles; a canvas
  // has one context, so this takes that one. Change both together.
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_TRUE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  a.gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (a.gl <= 0) {
    Fail("this browser cannot draw the game: it offers no WebGL2 context");
    return false;
  }
  emscripten_webgl_make_context_current(a.gl);
  FitCanvas(a);
  a.renderer = std::make_unique<Renderer>();
  // The first frame, the loading page, is interface alone: the world's programs and meshes are made after
  // it (DrawingFrame).
  std::string error;
  if (!a.renderer->StartInterface(error)) {
    Fail("the renderer cannot start: " + error);
    return false;
  }
  emscripten_set_webglcontextlost_callback(kCanvas, &a, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, &a, EM_FALSE, OnContextRestored);
  emscripten_set_touchstart_callback(kCanvas, &a, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, &a, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, &a, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, &a, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, &a, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &a, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &a, EM_FALSE, OnMouse);
  emscripten_set_visibilitychange_callback(&a, EM_FALSE, OnVisibility);
  emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &a, EM_FALSE, OnKeyPress);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &a, EM_FALSE, OnKeyDown);
  TextPrompt::SetHandler([](const std::string& question, const std::string& initial, std::string& answer) {
    char text[256] = {};
    if (!AskText(question.c_str(), initial.c_str(), text, static_cast<int>(sizeof text))) return false;
    answer = text;
    return true;
  });
  return true;
}

// --- What a test or a debugging person may ask the page ---------------------------------------------------

std::string& Answer() {
  static std::string answer;
  return answer;
}

// A rect of the drawing buffer (bottom-left origin) in CSS pixels from the page's top-left.
nlohmann::json CssRect(const WebApp& a, const ScreenRect& r) {
  const double sx = a.width > 0 ? a.cssWidth / a.width : 1.0, sy = a.height > 0 ? a.cssHeight / a.height : 1.0;
  return {{"x", a.cssLeft + r.x * sx}, {"y", a.cssTop + (a.height - r.y - r.h) * sy}, {"w", r.w * sx}, {"h", r.h * sy}};
}

nlohmann::json StatusJson(const WebApp& a) {
  const AdScreenState& ad = AdKitSim::Screen();
  return {{"frame", a.frame},
          {"gameTime", Time::timeAsDouble()},
          {"paused", a.paused},
          {"finished", a.finished},
          {"exitCode", a.exitCode},
          {"width", a.width},
          {"height", a.height},
          {"pixelRatio", a.pixelRatio},
          {"meshesDrawn", a.renderer ? a.renderer->stats().instances : 0},
          {"adShowing", ad.showing},
          {"adSecondsLeft", ad.showing ? ad.secondsLeft : 0.0f},
          {"adClose", ad.showing ? CssRect(a, AdKitSim::CloseControl()) : nlohmann::json()},
          {"inRun", a.inRun},
          {"gamePaused", GamePause::paused()},
          {"vibrations", Haptics::pulses()},
          {"settings", SettingsStore::Where()}};
}

// Active controls with the operations their click lists call and where they are, in CSS pixels from the
// page's top-left (where a finger or a test taps).
nlohmann::json ControlsJson(const WebApp& a) {
  nlohmann::json out = nlohmann::json::array();
  if (!a.rt) return out;
  for (Button* b : a.rt->FindObjectsOfType<Button>()) {
    if (!b->interactable) continue;
    nlohmann::json ops = nlohmann::json::array();
    for (const EventCall& call : b->onClick.calls) ops.push_back(call.op);
    nlohmann::json control = CssRect(a, UiLayout::RectOf(b->transform()));
    control["path"] = b->gameObject().Path();
    control["ops"] = ops;
    out.push_back(control);
  }
  return out;
}

nlohmann::json ObjectJson(const WebApp& a, const std::string& path) {
  SceneObject* o = a.rt ? a.rt->Find(path) : nullptr;
  if (!o) return {{"found", false}};
  const Vec3 p = o->transform().position();
  const Vec3 l = o->transform().localPosition();
  return {{"found", true},
          {"active", o->activeInHierarchy()},
          {"position", {p.x, p.y, p.z}},
          {"localPosition", {l.x, l.y, l.z}}};
}

// The labels on screen: what a player reads.
nlohmann::json TextsJson(const WebApp& a) {
  nlohmann::json out = nlohmann::json::array();
  if (!a.rt) return out;
  for (Text* t : a.rt->FindObjectsOfType<Text>()) out.push_back({{"path", t->gameObject().Path()}, {"text", t->text}});
  return out;
}

}  // namespace

int RunWebPage() {
  // The console sink writes to stderr, which the page shows as errors; lines go out at their own level.
  Log::SetConsoleEnabled(false);
  Log::AddSink([](const LogLine& line) { ConsoleLine(static_cast<int>(line.level), line.text.c_str()); });
  // The package keeps the game's data here (see web/WebPackage.cmake).
  setenv("THRONG_ASSETS", "/assets", 0);

  App() = std::make_unique<WebApp>();
  WebApp& a = *App();
  std::unique_ptr<char, decltype(&std::free)> query(PageQuery(), &std::free);
  std::unique_ptr<char, decltype(&std::free)> origin(PageOrigin(), &std::free);
  std::string error;
  if (!ParseQueryOptions(query ? query.get() : "", origin ? origin.get() : "null", a.options, error)) {
    Fail(error);
    return 1;
  }
  a.drawing = !a.options.headless;
  Haptics::SetHandler([](int ms) { PageVibrate(ms); });
  SettingsStore::SetBackend(std::make_unique<WebStorageBackend>());
  if (!PrepareServices(a.options)) {
    Fail("the game's services cannot start");
    return 1;
  }
  PageMark("throng-services");
  if (a.drawing && !StartDrawing(a)) return 1;
  PageMark("throng-drawing");
  if (!a.drawing) Screen::SetSize(a.options.width, a.options.height);

  a.rt = std::make_unique<Runtime>();
  const std::string scene = StartScenePath(a.options);
  LoadResult loaded = SceneLoader::LoadSceneFile(scene);
  if (!loaded.ok) {
    Fail("the scene '" + scene + "' cannot be loaded:\n" + loaded.Message());
    return 1;
  }
  PageMark("throng-scene");
  if (a.drawing) a.rt->renderHook = [&a] { Draw(a); };
  a.director = CreateGameDirector();
  a.director->Begin(a.options);
  a.lastMs = emscripten_get_now();
  PageEvent("throngStarted", 1);
  // 0 fps: the browser's display rate. The main loop keeps the runtime alive after main returns.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, EM_FALSE);
  return 0;
}

}  // namespace eng

// The browser's back action (the page's script turns it into this call): 1 when the game took it (a run
// paused, a paused one resumed, the settings page closed), 0 when the page may go back.
extern "C" EMSCRIPTEN_KEEPALIVE int throng_back() {
  using namespace eng;
  if (!App() || App()->finished) return 0;
  return GamePause::Ask(GamePause::Request::Back) ? 1 : 0;
}

// Queries from the page's scripts (tests, a person in the console):
//   Module.ccall("throng_query", "string", ["string", "string"], ["status" | "controls" | "texts" | "object", path])
extern "C" EMSCRIPTEN_KEEPALIVE const char* throng_query(const char* what, const char* arg) {
  using namespace eng;
  const std::string w = what ? what : "";
  nlohmann::json answer;
  if (!App()) answer = {{"error", "the game has not started"}};
  else if (w == "status") answer = StatusJson(*App());
  else if (w == "controls") answer = ControlsJson(*App());
  else if (w == "object") answer = ObjectJson(*App(), arg ? arg : "");
  else if (w == "texts") answer = TextsJson(*App());
  else answer = {{"error", "unknown query '" + w + "'"}};
  Answer() = answer.dump();
  return Answer().c_str();
}
