#include "platform/render/CharacterRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/CharacterMesh.h"
#include "platform/render/GL.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace eng {

namespace {

// Angles in radians. A limb's swing turns it about x (positive: a hanging limb goes forward), its spread about
// z (positive: a right limb goes out to the side, a left one mirrored). `lean` bends the body forward at the
// waist, `fall` tips the whole figure forward about its feet (negative: onto its back), `lift` raises it.
const char* kCharacterVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aPart;   // limb, material
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;  // clothes
layout(location = 8) in vec4 aSkin;   // skin; a: the gun shown (0 none, else its slot + 1)
layout(location = 9) in vec4 aPose;   // pose, seconds in it, stride phase, stride
layout(location = 10) in vec4 aFrom;  // previous pose, seconds in it, blend towards the current one, seconds
                                      // since the gun kicked
uniform mat4 uViewProjection;
uniform vec4 uShoulder;  // right shoulder; w: depth of the back (how high a figure lying on it rests)
uniform vec4 uHip;       // right hip
uniform vec4 uNeck;
uniform vec4 uBuild;     // waist height, arm reach, gun hold, height
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;

const float TAU = 6.2831853;
const float QUARTER = 1.5707963;

struct Joints {
  float lift, fall, lean, head;
  vec2 armL, armR;  // swing, spread
  float legL, legR;
};

Joints Blend(Joints a, Joints b, float k) {
  Joints j;
  j.lift = mix(a.lift, b.lift, k);
  j.fall = mix(a.fall, b.fall, k);
  j.lean = mix(a.lean, b.lean, k);
  j.head = mix(a.head, b.head, k);
  j.armL = mix(a.armL, b.armL, k);
  j.armR = mix(a.armR, b.armR, k);
  j.legL = mix(a.legL, b.legL, k);
  j.legR = mix(a.legR, b.legR, k);
  return j;
}

// Standing or running: the stride (0..1) scales the steps, so a still figure only breathes.
Joints Stand(float t, float phase, float stride, bool holding) {
  Joints j;
  float s = sin(TAU * phase);
  float reach = uBuild.y;
  j.legL = 0.8 * stride * s;
  j.legR = -j.legL;
  j.lift = 0.04 * stride * abs(cos(TAU * phase)) + 0.006 * sin(t * 2.5);
  j.lean = (0.2 + 0.15 * reach) * stride + 0.12 * reach;
  j.fall = 0.0;
  j.head = -0.7 * j.lean;
  j.armL = vec2(reach * (0.4 + 0.6 * stride) - 0.65 * stride * s, 0.1);
  j.armR = holding ? vec2(uBuild.z, 0.0) : vec2(reach * (0.4 + 0.6 * stride) + 0.65 * stride * s, 0.1);
  return j;
}

Joints Cheer(float t, bool holding) {
  Joints j;
  float hop = abs(sin(t * TAU * 1.2));
  j.lift = 0.08 * uBuild.w * hop;
  j.fall = 0.0;
  j.lean = -0.08;
  j.head = -0.3;
  j.legL = 0.25 * hop;
  j.legR = 0.25 * hop;
  j.armL = vec2(2.9, 0.2 + 0.3 * sin(t * 13.0));
  j.armR = holding ? vec2(uBuild.z, 0.0) : vec2(2.9, 0.2 - 0.3 * sin(t * 13.0));
  return j;
}

// Lying on its back, one arm up and waving for help.
Joints Lying(float t) {
  Joints j;
  j.lift = uShoulder.w;
  j.fall = -QUARTER;
  j.lean = 0.0;
  j.head = 0.45;
  j.armL = vec2(QUARTER + 0.35 * sin(t * 3.0), 0.15);
  j.armR = vec2(0.2, 0.5);
  j.legL = 0.3;
  j.legR = 0.05;
  return j;
}

// Struck (thrown back), falls onto its back, lies there, then sinks away.
Joints Dead(float t) {
  Joints j;
  float struck = smoothstep(0.0, 0.12, t);
  float down = smoothstep(0.08, 0.55, t);
  float bounce = 0.12 * sin(clamp((t - 0.55) / 0.25, 0.0, 1.0) * 3.14159);
  j.fall = -QUARTER * down + bounce;
  j.lift = uShoulder.w * down - 0.3 * uBuild.w * smoothstep(1.3, 2.0, t);
  j.lean = -0.35 * struck * (1.0 - down);
  j.head = 0.3 * down;
  j.armL = vec2(2.2 * struck - 1.2 * down, 0.3 + 0.9 * down);
  j.armR = vec2(2.2 * struck - 1.4 * down, 0.3 + 0.7 * down);
  j.legL = 0.5 * struck * (1.0 - down) + 0.2 * down;
  j.legR = 0.1 * down;
  return j;
}

Joints PoseAt(int pose, float t, float phase, float stride, bool holding) {
  if (pose == 2) return Cheer(t, holding);
  if (pose == 3) return Dead(t);
  if (pose == 4) return Lying(t);
  if (pose == 5) {
    // Gets up over 0.7 s, pushing forward halfway.
    float k = smoothstep(0.0, 0.7, t);
    Joints j = Blend(Lying(t), Stand(t, phase, stride, holding), k);
    j.lean += 0.6 * sin(k * 3.14159);
    return j;
  }
  Joints j = Stand(t, phase, stride, holding);
  if (pose == 0) {
    j.legL = j.legR = 0.0;
  }
  return j;
}

vec3 Swing(vec3 v, float a) {
  float c = cos(a), s = sin(a);
  return vec3(v.x, v.y * c + v.z * s, -v.y * s + v.z * c);
}
vec3 Spread(vec3 v, float b) {
  float c = cos(b), s = sin(b);
  return vec3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}
void Turn(inout vec3 p, inout vec3 n, vec3 pivot, float swing, float spread) {
  p = pivot + Swing(Spread(p - pivot, spread), swing);
  n = Swing(Spread(n, spread), swing);
}

vec3 Palette(int material) {
  if (material == 0) return aColor.rgb;
  if (material == 1) return aSkin.rgb;
  if (material == 2) return aColor.rgb * 0.42;
  if (material == 3) return vec3(0.16, 0.17, 0.19);
  if (material == 4) return vec3(0.93, 0.9, 0.82);
  if (material == 5) return vec3(0.8, 0.2, 0.22);
  if (material == 6) return vec3(0.33, 0.38, 0.26);
  if (material == 7) return vec3(0.14, 0.11, 0.1);
  return vec3(1.6, 1.4, 0.35);  // glowing eyes: bright whatever the light
}

void main() {
  int limb = int(aPart.x + 0.5);
  int gun = int(aSkin.a + 0.5);
  vColor = vec4(Palette(int(aPart.y + 0.5)), aColor.a);
  vNormal = vec3(0.0, 1.0, 0.0);
  vWorld = vec3(0.0);
  if (limb >= 6 && limb - 5 != gun) {
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // a gun not shown: beyond the far plane, clipped
    return;
  }
  bool holding = gun > 0;
  Joints j = PoseAt(int(aPose.x + 0.5), aPose.y, aPose.z, aPose.w, holding);
  if (aFrom.z < 1.0) j = Blend(PoseAt(int(aFrom.x + 0.5), aFrom.y, aPose.z, aPose.w, holding), j, aFrom.z);
  if (holding && aFrom.w < 0.25) {
    // A shot kicks the gun up and the shoulders back, and they settle within a tenth of a second.
    float kick = exp(-aFrom.w * 25.0);
    j.armR.x += 0.3 * kick;
    j.lean -= 0.1 * kick;
    j.head -= 0.08 * kick;
  }

  vec3 p = aPosition, n = aNormal;
  vec3 left = vec3(-1.0, 1.0, 1.0);
  if (limb == 1) Turn(p, n, uNeck.xyz, j.head, 0.0);
  else if (limb == 2) Turn(p, n, uShoulder.xyz * left, j.armL.x, -j.armL.y);
  else if (limb == 3) Turn(p, n, uShoulder.xyz, j.armR.x, j.armR.y);
  else if (limb == 4) Turn(p, n, uHip.xyz * left, j.legL, 0.0);
  else if (limb == 5) Turn(p, n, uHip.xyz, j.legR, 0.0);
  else if (limb >= 6) Turn(p, n, uShoulder.xyz, j.armR.x - uBuild.z, j.armR.y);
  if (limb < 4 || limb >= 6) Turn(p, n, vec3(0.0, uBuild.x, 0.0), -j.lean, 0.0);
  Turn(p, n, vec3(0.0), -j.fall, 0.0);
  p.y += j.lift;

  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(p, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * n;
  gl_Position = uViewProjection * world;
}
)";

constexpr size_t kInstanceFloats = 32;  // model (16), clothes, skin + gun, pose, previous pose

}  // namespace

bool CharacterRenderer::Init(LinkProgram link, const char* fragmentSource, std::string& error) {
  _program = link(kCharacterVertex, fragmentSource, error);
  if (!_program) return false;
  _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
  _uLightDirection = glGetUniformLocation(_program, "uLightDirection");
  _uLightColor = glGetUniformLocation(_program, "uLightColor");
  _uCameraPosition = glGetUniformLocation(_program, "uCameraPosition");
  _uFogColor = glGetUniformLocation(_program, "uFogColor");
  _uShoulder = glGetUniformLocation(_program, "uShoulder");
  _uHip = glGetUniformLocation(_program, "uHip");
  _uNeck = glGetUniformLocation(_program, "uNeck");
  _uBuild = glGetUniformLocation(_program, "uBuild");

  glGenBuffers(1, &_instanceBuffer);
  for (int b = 0; b < kCharacterBuilds; ++b) {
    const CharacterMeshData data = BuildCharacterMesh(static_cast<CharacterBuild>(b));
    Figure& f = _figures[static_cast<size_t>(b)];
    std::vector<float> vertices;
    for (size_t i = 0; i < data.mesh.positions.size(); ++i) {
      const Vec3 p = data.mesh.positions[i], n = data.mesh.normals[i];
      vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, static_cast<float>(data.limbs[i]),
                                       static_cast<float>(data.materials[i])});
    }
    glGenVertexArrays(1, &f.vao);
    glBindVertexArray(f.vao);
    glGenBuffers(1, &f.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &f.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.mesh.indices.size() * sizeof(uint16_t)),
                 data.mesh.indices.data(), GL_STATIC_DRAW);
    f.indexCount = static_cast<int>(data.mesh.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    for (GLuint a = 0; a < 8; ++a) {
      glEnableVertexAttribArray(3 + a);
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                            reinterpret_cast<void*>(a * 4 * sizeof(float)));
      glVertexAttribDivisor(3 + a, 1);
    }
    f.boundingRadius = data.boundingRadius;
    const CharacterJoints& j = data.joints;
    f.joints = {j.shoulder.x, j.shoulder.y, j.shoulder.z, j.back, j.hip.x, j.hip.y,    j.hip.z,   0.0f,
                j.neck.x,     j.neck.y,     j.neck.z,     0.0f,   j.waist, j.armReach, j.gunHold, j.height};
  }
  glBindVertexArray(0);
  return true;
}

void CharacterRenderer::Shutdown() {
  for (Figure& f : _figures) {
    glDeleteBuffers(1, &f.vbo);
    glDeleteBuffers(1, &f.ibo);
    glDeleteVertexArrays(1, &f.vao);
    f = Figure{};
  }
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteProgram(_program);
  _instanceBuffer = _program = 0;
}

void CharacterRenderer::Draw(Runtime& runtime, const View& view, RenderStats& stats) {
  for (auto& b : _batches) b.clear();
  for (CharacterModel* c : runtime.FindObjectsOfType<CharacterModel>()) {
    if (!c->enabled()) continue;
    const size_t build = static_cast<size_t>(c->build);
    const Mat4 model = c->transform().localToWorldMatrix() * glm::scale(Mat4(1.0f), Vec3(c->scale));
    const Vec3 centre(model[3]);
    const float stretch = std::max({Magnitude(Vec3(model[0])), Magnitude(Vec3(model[1])), Magnitude(Vec3(model[2]))});
    const float radius = _figures[build].boundingRadius * stretch;
    bool inside = true;
    for (const Vec4& p : view.planes) inside = inside && Dot(Vec3(p), centre) + p.w >= -radius;
    if (!inside) {
      ++stats.culled;
      continue;
    }
    const bool mirrored = (glm::determinant(glm::mat3(model)) < 0.0f) != view.mirrors;
    const CharacterSample s = c->Sample();
    std::vector<float>& out = _batches[2 * build + (mirrored ? 1 : 0)];
    const float* m = &model[0][0];
    out.insert(out.end(), m, m + 16);
    out.insert(out.end(), {c->color.r, c->color.g, c->color.b, c->color.a, c->skinColor.r, c->skinColor.g,
                           c->skinColor.b, static_cast<float>(s.gun), static_cast<float>(s.pose), s.poseTime, s.phase,
                           s.stride, static_cast<float>(s.previous), s.previousTime, s.blend, s.sinceShot});
  }
  bool bound = false;
  for (size_t b = 0; b < _batches.size(); ++b) {
    const std::vector<float>& batch = _batches[b];
    if (batch.empty()) continue;
    const Figure& f = _figures[b / 2];
    if (!bound) {
      glUseProgram(_program);
      glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
      glUniform3f(_uLightDirection, view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
      glUniform3f(_uLightColor, view.lightColor.x, view.lightColor.y, view.lightColor.z);
      glUniform3f(_uCameraPosition, view.eye.x, view.eye.y, view.eye.z);
      glUniform3f(_uFogColor, view.fogColor.x, view.fogColor.y, view.fogColor.z);
      bound = true;
    }
    glUniform4fv(_uShoulder, 1, &f.joints[0]);
    glUniform4fv(_uHip, 1, &f.joints[4]);
    glUniform4fv(_uNeck, 1, &f.joints[8]);
    glUniform4fv(_uBuild, 1, &f.joints[12]);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(float)), batch.data(), GL_STREAM_DRAW);
    glFrontFace(b % 2 ? GL_CW : GL_CCW);
    glBindVertexArray(f.vao);
    const auto count = static_cast<GLsizei>(batch.size() / kInstanceFloats);
    glDrawElementsInstanced(GL_TRIANGLES, f.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    ++stats.drawCalls;
    stats.instances += count;
    stats.triangles += count * (f.indexCount / 3);
  }
  glFrontFace(GL_CCW);
}

}  // namespace eng
