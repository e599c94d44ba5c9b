#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/core/Assets.h"
#include "platform/fx/Particles.h"
#include "platform/physics/Collider.h"
#include "platform/render/CharacterRenderer.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Font.h"
#include "platform/render/GL.h"
#include "platform/render/GroundPass.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkyPass.h"
#include "platform/render/UiPainter.h"
#include "platform/render/VertexAttributes.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/Ground.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "platform/scene/Sky.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

namespace eng {

namespace {

// Lit and fogged at the corners (LitVertexSource), so most of the screen (the road, the ground) costs next to
// nothing to fill.
const char* kMeshVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vColor = LitAndFogged(aColor.rgb, aColor.a, world.xyz, mat3(model) * aNormal);
  gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
  outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

constexpr size_t kShapes = 6;
// Fine and coarse version of each shape, each drawn in one batch per facing (mirrored models wind the other
// way round on screen).
constexpr size_t kMeshes = 2 * kShapes;
constexpr size_t kBatches = 2 * kMeshes;
// A round mesh whose bounding sphere covers fewer pixels of radius than this is drawn coarse.
constexpr float kCoarseBelowPixels = 20.0f;

struct Instance {
  Mat4 model;
  Color color;
};

// Triggers (pickups, the finish, bullets, enemies' reach) in yellow, solid colliders in orange.
const Color kTriggerColor{1.0f, 0.9f, 0.1f, 1.0f};
const Color kSolidColor{1.0f, 0.45f, 0.1f, 1.0f};

struct LineVertex {
  float x, y, z;
  float r, g, b, a;
};

// A vertex array with its own vertex buffer, both left bound for the attributes that follow.
void CreateVertexArray(GLuint& vao, GLuint& vbo) {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

// Copies a block of the font's atlas into the bound atlas texture.
void SendAtlasBlock(const AtlasBlock& block) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, block.x, block.y, block.width, block.height, GL_RED, GL_UNSIGNED_BYTE,
                  block.pixels.data());
}

}  // namespace

struct Renderer::Impl {
  GLuint meshProgram = 0, uiProgram = 0, lineProgram = 0;
  GLint uViewProjection = -1, uLightDirection = -1, uLightColor = -1, uCameraPosition = -1, uFogColor = -1, uFog = -1;
  GLint uScreen = -1, uAtlas = -1, uLineViewProjection = -1;
  std::array<GpuMesh, kMeshes> meshes;
  GLuint instanceBuffer = 0;
  GLuint uiVao = 0, uiVbo = 0, atlas = 0;
  GLuint lineVao = 0, lineVbo = 0;
  Font font;
  CharacterRenderer characters;
  SkyPass sky;
  GroundPass ground;
  ShadowPass shadows;
  ParticleRenderer particles;
  int width = 1, height = 1;
  bool worldStarted = false;
  std::array<std::vector<Instance>, kBatches> batches;  // (mesh, mirrored)
  std::vector<float> instanceData;
  std::vector<UiVertex> ui;
  std::vector<LineVertex> lines;
  std::vector<DebugDraw::Line> segments;
  Mat4 viewProjection{1.0f};

  UiPainter painter{font};
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// The start is cut in two halves, the interface (its program and the font) and the world (the other programs
// and the meshes), each in three steps: hand the programs to the driver, make what needs no program, wait
// for the programs. The driver builds them in the meantime.
struct Renderer::Start {
  PendingProgram ui, mesh, line;
};

void Renderer::StartInterfaceProgram(Start& s) { s.ui = StartLinking(kUiVertex, kUiFragment); }

bool Renderer::MakeInterface(std::string& error) {
  Impl& m = *_impl;
  if (!m.font.Load(Font::UiFontFiles(), error)) return false;
  glGenTextures(1, &m.atlas);
  glBindTexture(GL_TEXTURE_2D, m.atlas);
  // The atlas is made empty and filled a glyph at a time (Draw): what is never written is never sampled.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  SendAtlasBlock(Font::WhiteCorner());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  CreateVertexArray(m.uiVao, m.uiVbo);
  FloatAttribute(0, 2, sizeof(UiVertex), 0);
  FloatAttribute(1, 2, sizeof(UiVertex), 2 * sizeof(float));
  FloatAttribute(2, 4, sizeof(UiVertex), 4 * sizeof(float));
  glBindVertexArray(0);
  return true;
}

bool Renderer::FinishInterface(Start& s, std::string& error) {
  Impl& m = *_impl;
  m.uiProgram = FinishLinking(s.ui, error);
  if (!m.uiProgram) return false;
  m.uScreen = glGetUniformLocation(m.uiProgram, "uScreen");
  m.uAtlas = glGetUniformLocation(m.uiProgram, "uAtlas");
  return true;
}

void Renderer::StartWorldPrograms(Start& s) {
  Impl& m = *_impl;
  s.mesh = StartLinking(LitVertexSource(kMeshVertexBody).c_str(), kMeshFragment);
  s.line = StartLinking(kLineVertex, kLineFragment);
  m.characters.StartProgram(kMeshFragment);
  m.sky.StartProgram();
  m.ground.StartProgram();
  m.shadows.StartProgram();
  m.particles.StartProgram();
}

void Renderer::MakeWorld() {
  Impl& m = *_impl;
  glGenBuffers(1, &m.instanceBuffer);
  for (size_t s = 0; s < kMeshes; ++s) {
    const MeshData data = BuildMesh(static_cast<MeshShape>(s % kShapes), s >= kShapes);
    GpuMesh& g = m.meshes[s];
    std::vector<float> interleaved;
    for (size_t i = 0; i < data.positions.size(); ++i) {
      const Vec3 p = data.positions[i], n = data.normals[i];
      interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    CreateVertexArray(g.vao, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    FloatAttribute(0, 3, 6 * sizeof(float), 0);
    FloatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(data.indices.size());
    // Per-instance model matrix (4 columns) and colour.
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    for (int c = 0; c < 5; ++c)
      InstanceAttribute(static_cast<GLuint>(2 + c), 4, 20 * sizeof(float), c * 4 * sizeof(float));
  }
  CreateVertexArray(m.lineVao, m.lineVbo);
  FloatAttribute(0, 3, sizeof(LineVertex), 0);
  FloatAttribute(1, 4, sizeof(LineVertex), 3 * sizeof(float));
  glBindVertexArray(0);
}

bool Renderer::FinishWorld(Start& s, std::string& error) {
  Impl& m = *_impl;
  m.meshProgram = FinishLinking(s.mesh, error);
  m.lineProgram = m.meshProgram ? FinishLinking(s.line, error) : 0;
  if (!m.lineProgram || !m.characters.Init(kMeshFragment, error) || !m.sky.Init(error) || !m.ground.Init(error) ||
      !m.shadows.Init(error) || !m.particles.Init(error))
    return false;
  m.uViewProjection = glGetUniformLocation(m.meshProgram, "uViewProjection");
  m.uLightDirection = glGetUniformLocation(m.meshProgram, "uLightDirection");
  m.uLightColor = glGetUniformLocation(m.meshProgram, "uLightColor");
  m.uCameraPosition = glGetUniformLocation(m.meshProgram, "uCameraPosition");
  m.uFogColor = glGetUniformLocation(m.meshProgram, "uFogColor");
  m.uFog = glGetUniformLocation(m.meshProgram, "uFog");
  m.uLineViewProjection = glGetUniformLocation(m.lineProgram, "uViewProjection");
  m.worldStarted = true;
  return true;
}

bool Renderer::Init(std::string& error) {
  // Every program is handed to the driver first and waited for last: it builds them while the meshes are
  // made and the font is baked here.
  Start s;
  StartInterfaceProgram(s);
  StartWorldPrograms(s);
  MakeWorld();
  if (!MakeInterface(error)) return false;
  _impl->font.BakeAll();
  return FinishInterface(s, error) && FinishWorld(s, error);
}

bool Renderer::StartInterface(std::string& error) {
  Start s;
  StartInterfaceProgram(s);
  return MakeInterface(error) && FinishInterface(s, error);
}

bool Renderer::StartWorld(std::string& error) {
  if (_impl->worldStarted) return true;
  Start s;
  StartWorldPrograms(s);
  MakeWorld();
  // The glyphs the first frames did not draw, while the driver links the world's programs; later frames
  // then draw no glyph.
  _impl->font.BakeAll();
  return FinishWorld(s, error);
}

bool Renderer::worldStarted() const { return _impl->worldStarted; }

void Renderer::Shutdown() {
  Impl& m = *_impl;
  m.characters.Shutdown();
  for (auto& g : m.meshes) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
    g = GpuMesh{};
  }
  glDeleteBuffers(1, &m.instanceBuffer);
  glDeleteBuffers(1, &m.uiVbo);
  glDeleteVertexArrays(1, &m.uiVao);
  glDeleteBuffers(1, &m.lineVbo);
  glDeleteVertexArrays(1, &m.lineVao);
  glDeleteTextures(1, &m.atlas);
  glDeleteProgram(m.meshProgram);
  glDeleteProgram(m.uiProgram);
  glDeleteProgram(m.lineProgram);
  m.sky.Shutdown();
  m.ground.Shutdown();
  m.shadows.Shutdown();
  m.particles.Shutdown();
  m.meshProgram = m.uiProgram = m.lineProgram = 0;
  m.worldStarted = false;
}

void Renderer::NewFrame(int width, int height, float dt) {
  _impl->width = std::max(1, width);
  _impl->height = std::max(1, height);
  (void)dt;  // the drawn camera eases on the game clock (CameraProjection)
  _stats = RenderStats{};
}

void Renderer::DrawWorld(Runtime& runtime, const SkyLook& look) {
  Impl& m = *_impl;
  // Camera: the pose world-anchored UI projects with too, so labels stay on what they mark.
  const CameraPose& pose = CameraProjection::Drawn();
  const Vec3 shake = CameraProjection::shakeOffset() + shakeOffset;
  const Vec3 eye = pose.position + shake;
  m.viewProjection =
      CameraProjection::ViewProjection(pose, static_cast<float>(m.width) / static_cast<float>(m.height), shake);

  // Light.
  Vec3 lightDir = Normalize(Vec3(0.3f, -1.0f, 0.4f));
  Color lightColor;
  float intensity = 1.0f;
  if (Light* light = runtime.FindObjectOfType<Light>()) {
    lightDir = light->transform().forward();
    lightColor = light->color;
    intensity = light->intensity;
  }

  // Meshes, batched by shape, detail and facing; those wholly outside the view never reach the GPU.
  for (auto& b : m.batches) b.clear();
  std::array<Vec4, 6> planes;  // the view's sides, pointing in
  for (int i = 0; i < 3; ++i)
    for (int sign : {1, -1}) {
      Vec4 p;
      for (int k = 0; k < 4; ++k) p[k] = m.viewProjection[k][3] + static_cast<float>(sign) * m.viewProjection[k][i];
      planes[static_cast<size_t>(2 * i + (sign < 0))] = p / Magnitude(Vec3(p));
    }
  // Pixels per world unit of radius at depth 1.
  const float pixelsAtUnitDepth = 0.5f * static_cast<float>(m.height) / std::tan(0.5f * pose.fieldOfView * kDeg2Rad);
  const bool viewMirrors = glm::determinant(m.viewProjection) > 0.0f;
  for (MeshRenderer* r : runtime.FindObjectsOfType<MeshRenderer>()) {
    const Mat4 model =
        r->transform().localToWorldMatrix() * glm::translate(Mat4(1.0f), r->center) * glm::scale(Mat4(1.0f), r->size);
    const Vec3 centre(model[3]);
    const float stretch = std::max({Magnitude(Vec3(model[0])), Magnitude(Vec3(model[1])), Magnitude(Vec3(model[2]))});
    const float radius = BoundingRadius(r->mesh) * stretch;
    bool inside = true;
    for (const Vec4& p : planes) inside = inside && Dot(Vec3(p), centre) + p.w >= -radius;
    const float depth = Dot(Vec3(planes[4]), centre) + planes[4].w;  // from the near plane
    // Wholly past the end of a full fog, a mesh has the horizon's colour, as the sky behind it does.
    if (!inside || (look.fogMax >= 1.0f && depth - radius > look.fogEnd)) {
      ++_stats.culled;
      continue;
    }
    const bool round = r->mesh == MeshShape::Sphere || r->mesh == MeshShape::Capsule || r->mesh == MeshShape::Cylinder;
    const bool coarse = round && depth > 0.0f && radius * pixelsAtUnitDepth < kCoarseBelowPixels * depth;
    const bool mirrored = (glm::determinant(glm::mat3(model)) < 0.0f) != viewMirrors;
    const size_t mesh = static_cast<size_t>(r->mesh) + (coarse ? kShapes : 0);
    m.batches[2 * mesh + (mirrored ? 1 : 0)].push_back(Instance{model, r->color});
  }
  glEnable(GL_DEPTH_TEST);
  // Every mesh winds counter-clockwise seen from outside; a view or model that mirrors turns that round.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glUseProgram(m.meshProgram);
  glUniformMatrix4fv(m.uViewProjection, 1, GL_FALSE, &m.viewProjection[0][0]);
  glUniform3f(m.uLightDirection, lightDir.x, lightDir.y, lightDir.z);
  glUniform3f(m.uLightColor, lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity);
  glUniform3f(m.uCameraPosition, eye.x, eye.y, eye.z);
  glUniform3f(m.uFogColor, look.horizon.r, look.horizon.g, look.horizon.b);
  glUniform3f(m.uFog, look.fogStart, look.fogEnd, look.fogMax);
  for (size_t s = 0; s < m.batches.size(); ++s) {
    const auto& batch = m.batches[s];
    if (batch.empty()) continue;
    m.instanceData.clear();
    for (const Instance& inst : batch) {
      const float* p = &inst.model[0][0];
      m.instanceData.insert(m.instanceData.end(), p, p + 16);
      m.instanceData.insert(m.instanceData.end(), {inst.color.r, inst.color.g, inst.color.b, inst.color.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instanceData.size() * sizeof(float)), m.instanceData.data(),
                 GL_STREAM_DRAW);
    const GpuMesh& mesh = m.meshes[s / 2];
    glFrontFace(s % 2 ? GL_CW : GL_CCW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(batch.size()));
    ++_stats.drawCalls;
    _stats.instances += static_cast<int>(batch.size());
    _stats.triangles += static_cast<int>(batch.size()) * (mesh.indexCount / 3);
  }
  m.characters.Draw(runtime,
                    CharacterRenderer::View{m.viewProjection, planes, viewMirrors, lightDir,
                                            Vec3(lightColor.r, lightColor.g, lightColor.b) * intensity, eye,
                                            Vec3(look.horizon.r, look.horizon.g, look.horizon.b),
                                            Vec3(look.fogStart, look.fogEnd, look.fogMax)},
                    _stats);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  const Color light{lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, 1.0f};
  if (const int ground =
          m.ground.Draw(runtime.FindObjectOfType<Ground>(), lightDir, light, m.viewProjection, eye, look)) {
    ++_stats.drawCalls;
    _stats.triangles += ground;
  }
  if (const int shadows = m.shadows.Draw(runtime, m.viewProjection, planes, eye, look, _stats.culled)) {
    ++_stats.drawCalls;
    _stats.instances += shadows;
    _stats.triangles += 2 * shadows;
  }
  _stats.drawCalls += m.sky.Draw(m.viewProjection, eye, look);

  int particleQuads = 0;
  _stats.drawCalls += m.particles.Draw(Particles::Get(), m.viewProjection, eye, pose.rotation, lightDir, particleQuads);
  _stats.triangles += 2 * particleQuads;

  // Debug view: what the scene's debug-draw sources show, and every collider taking part in contacts. Nothing
  // is gathered while the view is off.
  if (debugView) {
    DebugDraw& draw = DebugDraw::Frame();
    draw.Clear();
    CollectAllDebugDraw(runtime, draw);
    for (const Collider* c : runtime.FindObjectsOfType<Collider>())
      if (c->isInWorld()) draw.DrawShape(c->ComputeWorldShape(), c->isTrigger ? kTriggerColor : kSolidColor);
    m.segments.clear();
    draw.AppendSegments(m.segments);
    m.lines.clear();
    for (const DebugDraw::Line& l : m.segments) {
      m.lines.push_back(LineVertex{l.from.x, l.from.y, l.from.z, l.color.r, l.color.g, l.color.b, l.color.a});
      m.lines.push_back(LineVertex{l.to.x, l.to.y, l.to.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
    _stats.debugLines = static_cast<int>(m.segments.size());
  }
  if (debugView && !m.lines.empty()) {
    // Over the meshes, so colliders inside their models show.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.lineProgram);
    glUniformMatrix4fv(m.uLineViewProjection, 1, GL_FALSE, &m.viewProjection[0][0]);
    glBindVertexArray(m.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.lines.size() * sizeof(LineVertex)), m.lines.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m.lines.size()));
    ++_stats.drawCalls;
  }
}

void Renderer::Draw(Runtime& runtime) {
  Impl& m = *_impl;
  glViewport(0, 0, m.width, m.height);
  const SkyLook look = SkyLook::Of(runtime.FindObjectOfType<Sky>());
  glClearColor(look.horizon.r, look.horizon.g, look.horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Until the world is started (a frontend showing its first frame early), frames show the interface alone.
  if (m.worldStarted) DrawWorld(runtime, look);

  // UI canvases, back to front, then the frontend's overlay.
  m.ui.clear();
  m.painter.PaintCanvases(runtime, m.ui);
  for (const OverlayItem& item : overlay) {
    const ScreenRect r{item.x, item.y, item.w, item.h};
    m.painter.Solid(r, item.color, m.ui);
    m.painter.Label(item.text, item.fontSize, r, TextAlign::Center, item.textColor,
                    UiPainter::OutlineFor(item.textColor), m.ui);
  }
  overlay.clear();
  if (!m.ui.empty()) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.uiProgram);
    glUniform2f(m.uScreen, static_cast<float>(m.width), static_cast<float>(m.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.atlas);
    // Glyphs the font drew since the last frame (the first frames draw them as their text needs them).
    for (const AtlasBlock& glyph : m.font.TakeNewGlyphs()) SendAtlasBlock(glyph);
    glUniform1i(m.uAtlas, 0);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.ui.size() * sizeof(UiVertex)), m.ui.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.ui.size()));
    ++_stats.drawCalls;
    _stats.uiQuads = static_cast<int>(m.ui.size() / 6);
    _stats.triangles += static_cast<int>(m.ui.size() / 3);
  }
  glBindVertexArray(0);
}

std::string Renderer::DeviceName() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " (" + (version ? version : "?") + ")";
}

std::vector<uint8_t> Renderer::ReadPixels(int& width, int& height) const {
  width = _impl->width;
  height = _impl->height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first.
  std::vector<uint8_t> flipped(pixels.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  return flipped;
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::fwrite(&rgba[i], 1, 3, f);
  return std::fclose(f) == 0;
}

}  // namespace eng
