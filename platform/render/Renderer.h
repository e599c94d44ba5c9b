#pragma once
// Draws the running scenes with GL ES 3.0 (WebGL2 on the web): mesh renderers lit by the scene's light and
// seen through the live virtual camera, equal meshes in one instanced call, then the UI canvases, then the
// debug view. Meshes wholly outside the view are left out on the CPU, back faces are culled, and round
// meshes drawn only a few pixels wide use a coarse version of their shape. Four calls, like a UI backend: Init,
// NewFrame, Draw, Shutdown. A GL context must be current.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace eng {

class Runtime;
struct SkyLook;

// Extra screen-space drawing of a frontend (test ads of the ad kits, the pause banner): filled rectangles and
// text in pixels, bottom-left origin.
struct OverlayItem {
  float x = 0, y = 0, w = 0, h = 0;
  Color color;
  std::string text;  // drawn centred in the rectangle when not empty
  float fontSize = 32.0f;
  Color textColor{1, 1, 1, 1};
};

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;  // meshes drawn
  int culled = 0;     // meshes left out before the GPU: wholly outside the view
  int triangles = 0;  // of the meshes drawn (before the GPU drops back faces)
  int uiQuads = 0;
  int debugLines = 0;  // segments the debug view drew
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  // False with a message when the GL context lacks what the renderer needs. Init starts everything. A
  // frontend in a hurry to show its first frame may instead call StartInterface (the interface's program
  // and font) before it and StartWorld (the world's programs and meshes) after it: until then frames show
  // the interface over the clear colour alone.
  bool Init(std::string& error);
  bool StartInterface(std::string& error);
  bool StartWorld(std::string& error);
  bool worldStarted() const;
  void Shutdown();
  void NewFrame(int width, int height, float dt);
  void Draw(Runtime& runtime);
  // Drawn after the UI, cleared every frame.
  std::vector<OverlayItem> overlay;
  bool debugView = false;
  Vec3 shakeOffset{0.0f};  // a frontend's own eye offset, on top of the scene's camera shake
  const RenderStats& stats() const { return _stats; }
  // The GL implementation drawing ("llvmpipe ..." under Mesa's software rasteriser), for logs and benchmarks.
  std::string DeviceName() const;
  // The last drawn frame as RGBA rows, top row first.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;

 private:
  struct Impl;
  struct Start;
  void StartInterfaceProgram(Start& s);
  bool MakeInterface(std::string& error);
  bool FinishInterface(Start& s, std::string& error);
  void StartWorldPrograms(Start& s);
  void MakeWorld();
  bool FinishWorld(Start& s, std::string& error);
  void DrawWorld(Runtime& runtime, const SkyLook& look);
  std::unique_ptr<Impl> _impl;
  RenderStats _stats;
};

// Writes RGBA pixels (top row first) as a binary PPM/PNG-less image file; returns false on I/O failure.
bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace eng
