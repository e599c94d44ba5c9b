/*
 * Poses, culls and draws the animated figures in instanced batches. Init links the program and
 * gives each build its own vertex array, all of them reading instance data from one shared buffer.
 * Draw first walks the models, dropping those outside the view and packing the rest as 36 floats
 * each into a batch chosen by build and winding. It then uploads and draws the non-empty batches
 * in turn, overwriting the shared buffer each time. Init must have succeeded before Draw, and
 * Shutdown needs the GL context still current.
 */
#include "platform/render/CharacterRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/CharacterMesh.h"
#include "platform/render/CharacterPose.h"
#include "platform/render/GL.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/VertexAttributes.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace eng {

namespace {

// Each limb turns about its joint by the angles of its character's pose (CharacterPose.h), then the body
// leans at the waist, the figure tips about its feet and rises.
const char* kCharacterVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aPart;   // limb, material
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;  // clothes
layout(location = 8) in vec4 aSkin;
layout(location = 9) in vec4 aBody;   // lift, fall, lean, head
layout(location = 10) in vec4 aArms;  // left swing, left spread, right swing, right spread
layout(location = 11) in vec4 aLegs;  // left swing, right swing, the gun shown (0 none, else its slot + 1)
uniform mat4 uViewProjection;
uniform vec3 uShoulder;  // the right one
uniform vec3 uHip;       // the right one
uniform vec3 uNeck;
uniform vec2 uBuild;     // waist height, the right arm's swing as the guns are modelled
out vec4 vColor;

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
  vec3 colour = Palette(int(aPart.y + 0.5));
  vColor = vec4(colour, aColor.a);
  if (limb >= 6 && limb - 5 != int(aLegs.z + 0.5)) {
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // a gun not shown: beyond the far plane, clipped
    return;
  }
  vec3 p = aPosition, n = aNormal;
  vec3 left = vec3(-1.0, 1.0, 1.0);
  if (limb == 1) Turn(p, n, uNeck, aBody.w, 0.0);
  else if (limb == 2) Turn(p, n, uShoulder * left, aArms.x, -aArms.y);
  else if (limb == 3) Turn(p, n, uShoulder, aArms.z, aArms.w);
  else if (limb == 4) Turn(p, n, uHip * left, aLegs.x, 0.0);
  else if (limb == 5) Turn(p, n, uHip, aLegs.y, 0.0);
  else if (limb >= 6) Turn(p, n, uShoulder, aArms.z - uBuild.y, aArms.w);
  if (limb < 4 || limb >= 6) Turn(p, n, vec3(0.0, uBuild.x, 0.0), -aBody.z, 0.0);
  if (aBody.y != 0.0) Turn(p, n, vec3(0.0), -aBody.y, 0.0);
  p.y += aBody.x;

  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(p, 1.0);
  vColor = LitAndFogged(colour, aColor.a, world.xyz, mat3(model) * n);
  gl_Position = uViewProjection * world;
}
)";

// Nine vec4s, 9 * 4 = 36, matching shader locations 3 to 11. The shader inputs, the attribute loop
// in Init and the two inserts in Draw must change together, or every instance after the first
// reads shifted data.
constexpr size_t kInstanceFloats = 36;  // model (16), clothes, skin, body, arms, legs and gun

}  // namespace

// The body above calls LitAndFogged without defining it and declares no light or fog uniforms, so
// it only compiles after passing through LitVertexSource.
void CharacterRenderer::StartProgram(const char* fragmentSource) {
  _pending = StartLinking(LitVertexSource(kCharacterVertexBody).c_str(), fragmentSource);
}

// Returns false before any buffer or vertex array is created, so a failed link leaves only the
// program to report on through `error`.
bool CharacterRenderer::Init(const char* fragmentSource, std::string& error) {
  if (!_pending.started()) StartProgram(fragmentSource);
  _program = FinishLinking(_pending, error);
  if (!_program) return false;
  _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
  _uLightDirection = glGetUniformLocation(_program, "uLightDirection");
  _uLightColor = glGetUniformLocation(_program, "uLightColor");
  _uCameraPosition = glGetUniformLocation(_program, "uCameraPosition");
  _uFogColor = glGetUniformLocation(_program, "uFogColor");
  _uFog = glGetUniformLocation(_program, "uFog");
  _uShoulder = glGetUniformLocation(_program, "uShoulder");
  _uHip = glGetUniformLocation(_program, "uHip");
  _uNeck = glGetUniformLocation(_program, "uNeck");
  _uBuild = glGetUniformLocation(_program, "uBuild");

  // Created ahead of the loop because each figure's vertex array records this buffer's name. It
  // gets its storage only in Draw.
  glGenBuffers(1, &_instanceBuffer);
  for (int b = 0; b < kCharacterBuilds; ++b) {
    const CharacterMeshData data = BuildCharacterMesh(static_cast<CharacterBuild>(b));
    Figure& f = _figures[static_cast<size_t>(b)];
    std::vector<float> vertices;
    // Eight floats per vertex: position, normal, limb, material. The last two are whole numbers
    // sent as floats, which the shader turns back with int(x + 0.5).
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
    const size_t stride = 8 * sizeof(float);
    FloatAttribute(0, 3, stride, 0);
    FloatAttribute(1, 3, stride, 3 * sizeof(float));
    FloatAttribute(2, 2, stride, 6 * sizeof(float));
    glGenBuffers(1, &f.ibo);
    // The element buffer binding is stored in the bound vertex array, so this has to happen while
    // f.vao is bound; Draw then binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
    // The 16-bit indices must agree with GL_UNSIGNED_SHORT in Draw and limit a build to 65536
    // vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.mesh.indices.size() * sizeof(uint16_t)),
                 data.mesh.indices.data(), GL_STATIC_DRAW);
    f.indexCount = static_cast<int>(data.mesh.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Attributes capture the buffer bound at this moment, hence the rebind just above. Location 3
    // starts at byte 0 and location 11 at byte 8 * 16 = 128 of a 144-byte stride.
    for (GLuint a = 0; a < 9; ++a) InstanceAttribute(3 + a, 4, kInstanceFloats * sizeof(float), a * 4 * sizeof(float));
    f.boundingRadius = data.boundingRadius;
    f.joints = data.joints;
  }
  glBindVertexArray(0);
  return true;
}

// GL ignores the name 0, so a repeated call, or one after a failed Init, deletes nothing.
// Resetting each Figure also clears its index count, radius and joints.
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
    // Used directly as an index into _figures and _batches, so it must stay below
    // kCharacterBuilds.
    const size_t build = static_cast<size_t>(c->build);
    // The character's own scale sits on the right, so it acts in figure space before the object's
    // transform and leaves the position untouched.
    const Mat4 model = c->transform().localToWorldMatrix() * glm::scale(Mat4(1.0f), Vec3(c->scale));
    // The translation column is the figure's origin, the point it tips about in the shader. The
    // culling sphere is centred there, so boundingRadius has to be measured from it.
    const Vec3 centre(model[3]);
    // The longest column is the greatest stretch along an axis. With an object scaled (1, 2, 1)
    // and a character scale of 1.5, the columns measure 1.5, 3 and 1.5, so the radius grows by 3.
    const float stretch = std::max({Magnitude(Vec3(model[0])), Magnitude(Vec3(model[1])), Magnitude(Vec3(model[2]))});
    const float radius = _figures[build].boundingRadius * stretch;
    bool inside = true;
    // Needs planes with unit normals, so that the sum is a distance. With radius 2, a centre 1.5
    // outside a plane is kept (-1.5 >= -2), while one 2.5 outside is culled.
    for (const Vec4& p : view.planes) inside = inside && Dot(Vec3(p), centre) + p.w >= -radius;
    if (!inside) {
      ++stats.culled;
      continue;
    }
    // A negative determinant turns the triangles' winding round, and so does a mirroring view.
    // Both together cancel out: true != true gives false, the ordinary winding.
    const bool mirrored = (glm::determinant(glm::mat3(model)) < 0.0f) != view.mirrors;
    // Sampling and posing come after the culling test, so figures out of view cost neither.
    const CharacterSample s = c->Sample();
    const CharacterAngles a = PoseAngles(s, _figures[build].joints);
    // Build 1 mirrored goes to batch 2 * 1 + 1 = 3; the drawing loop recovers the build as 3 / 2 =
    // 1 and the winding as 3 % 2 = 1.
    std::vector<float>& out = _batches[2 * build + (mirrored ? 1 : 0)];
    // glm keeps matrices column by column, so the 16 floats fall straight into aModel0 to aModel3.
    const float* m = &model[0][0];
    out.insert(out.end(), m, m + 16);
    // Same order as locations 7 to 11. The skin's 1 and the final 0 only fill their vec4s, as the
    // shader reads neither. A gun value of 1 shows limb 6, since limb - 5 must equal it.
    out.insert(out.end(), {c->color.r,
                           c->color.g,
                           c->color.b,
                           c->color.a,
                           c->skinColor.r,
                           c->skinColor.g,
                           c->skinColor.b,
                           1.0f,
                           a.lift,
                           a.fall,
                           a.lean,
                           a.head,
                           a.armLeft.x,
                           a.armLeft.y,
                           a.armRight.x,
                           a.armRight.y,
                           a.legLeft,
                           a.legRight,
                           static_cast<float>(s.gun),
                           0.0f});
  }
  bool bound = false;
  for (size_t b = 0; b < _batches.size(); ++b) {
    const std::vector<float>& batch = _batches[b];
    if (batch.empty()) continue;
    const Figure& f = _figures[b / 2];
    // The program and the view's uniforms are the same for all batches, so they are set once, at
    // the first batch that has figures.
    if (!bound) {
      glUseProgram(_program);
      glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
      glUniform3f(_uLightDirection, view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
      glUniform3f(_uLightColor, view.lightColor.x, view.lightColor.y, view.lightColor.z);
      glUniform3f(_uCameraPosition, view.eye.x, view.eye.y, view.eye.z);
      glUniform3f(_uFogColor, view.fogColor.x, view.fogColor.y, view.fogColor.z);
      glUniform3f(_uFog, view.fog.x, view.fog.y, view.fog.z);
      bound = true;
    }
    const CharacterJoints& j = f.joints;
    // Joints differ between builds, so they are set per batch. The shader subtracts gunHold from
    // the right arm's swing: with both at 1.5, the gun stays as modelled.
    glUniform3f(_uShoulder, j.shoulder.x, j.shoulder.y, j.shoulder.z);
    glUniform3f(_uHip, j.hip.x, j.hip.y, j.hip.z);
    glUniform3f(_uNeck, j.neck.x, j.neck.y, j.neck.z);
    glUniform2f(_uBuild, j.waist, j.gunHold);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Respecifying the whole store lets the previous batch's draw keep its old data, so one buffer
    // serves them all. The vertex arrays refer to the buffer by name and stay valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(float)), batch.data(), GL_STREAM_DRAW);
    // Odd batches hold the mirrored figures; without the switch, back-face culling would remove
    // their outer sides.
    glFrontFace(b % 2 ? GL_CW : GL_CCW);
    glBindVertexArray(f.vao);
    // A batch of 108 floats is 108 / 36 = 3 figures.
    const auto count = static_cast<GLsizei>(batch.size() / kInstanceFloats);
    glDrawElementsInstanced(GL_TRIANGLES, f.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    ++stats.drawCalls;
    stats.instances += count;
    stats.triangles += count * (f.indexCount / 3);
  }
  // Winding is global GL state, so it is put back for whatever draws next.
  glFrontFace(GL_CCW);
}

}  // namespace eng
