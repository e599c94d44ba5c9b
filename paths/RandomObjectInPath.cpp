/*
 * Fills a path with copies of template objects in three ways: scattered at random, in evenly
 * spaced series, and in one series mixed from several templates. Start finds the path and, if it
 * is a PathVertex, ties OnPathCreated to its builds. Each population first destroys the copies
 * left from the one before. Spawn records every copy in allGameObjects, PlaceInSeries poses the
 * members of a series, and ApplyPattern then shifts the finished series sideways or moves it onto
 * the walls.
 */
#include "paths/RandomObjectInPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "paths/PathVertex.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"

using eng::Quat;
using eng::Vec3;
using Self = RandomObjectInPath;

static eng::Registration<RandomObjectInPath> registration("RandomObjectInPath");

void Self::RandomObjectBase::Reflect(eng::RecordBuilder<RandomObjectBase>& r) {
  r.Field("name", &RandomObjectBase::name).Field("gameObject", &RandomObjectBase::gameObject).Field("densite", &RandomObjectBase::densite);
}

namespace {
// Records derived from RandomObjectBase list the base's fields first.
template <class R>
void BaseFields(eng::RecordBuilder<R>& r) {
  // The member is inherited, so &R::name has the type of a pointer into RandomObjectBase; the
  // field type is therefore named here instead of being deduced.
  r.template Field<std::string>("name", &R::name)
      .template Field<eng::Ref<eng::SceneObject>>("gameObject", &R::gameObject)
      .template Field<float>("densite", &R::densite);
}
}  // namespace

void Self::RandomObject::Reflect(eng::RecordBuilder<RandomObject>& r) {
  BaseFields(r);
  r.Field<float>("padding", &RandomObject::padding)
      .Field<float>("minY", &RandomObject::minY)
      .Field<float>("maxY", &RandomObject::maxY);
}

void Self::RandomObjectModeSeriaBase::Reflect(eng::RecordBuilder<RandomObjectModeSeriaBase>& r) {
  BaseFields(r);
  r.Field<ModeSeriaExtra>("modeSeriaExtra", &RandomObjectModeSeriaBase::modeSeriaExtra);
}

void Self::RandomObjectModeSeria::Reflect(eng::RecordBuilder<RandomObjectModeSeria>& r) {
  BaseFields(r);
  r.Field<ModeSeriaExtra>("modeSeriaExtra", &RandomObjectModeSeria::modeSeriaExtra)
      .Field<float>("paddingStart", &RandomObjectModeSeria::paddingStart)
      .Field<float>("paddingEnd", &RandomObjectModeSeria::paddingEnd);
}

void Self::RandomObjectModeSeriaMix::Reflect(eng::RecordBuilder<RandomObjectModeSeriaMix>& r) {
  r.Field("randomObjectBases", &RandomObjectModeSeriaMix::randomObjectBases)
      .Field("paddingStart", &RandomObjectModeSeriaMix::paddingStart)
      .Field("paddingEnd", &RandomObjectModeSeriaMix::paddingEnd);
}

void Self::Reflect(eng::TypeBuilder<RandomObjectInPath>& t) {
  t.Base<UsePath>()
      .Field("offseP", &Self::offseP)
      .Field("randomObjects", &Self::randomObjects)
      .Field("randomObjectsSeria", &Self::randomObjectsSeria)
      .Field("randomObjectsSeriaMix", &Self::randomObjectsSeriaMix)
      .Op("OnPathCreated", &Self::OnPathCreated);
}

void Self::OnValidate(eng::Validation& v) {
  // The list name and index go into the message, so an empty entry can be found in the scene data.
  auto check = [&v](const RandomObjectBase& entry, const std::string& where) {
    if (!entry.gameObject) v.Error(where + " has no gameObject template");
  };
  for (size_t i = 0; i < randomObjects.size(); ++i) check(randomObjects[i], "randomObjects[" + std::to_string(i) + "]");
  for (size_t i = 0; i < randomObjectsSeria.size(); ++i)
    check(randomObjectsSeria[i], "randomObjectsSeria[" + std::to_string(i) + "]");
  const auto& mix = randomObjectsSeriaMix.randomObjectBases;
  for (size_t i = 0; i < mix.size(); ++i)
    check(mix[i], "randomObjectsSeriaMix.randomObjectBases[" + std::to_string(i) + "]");
}

void Self::Start() {
  if (!pathV) {
    Path* found = eng::Runtime::Get().FindObjectOfType<Path>();
    // With no path in the scene nothing is subscribed either, so a path added later does not start
    // the placing by itself.
    if (!found) return;
    pathV = found;
  }
  if (auto* vertex = dynamic_cast<PathVertex*>(pathV.Get())) {
    // Every later build repopulates; a path built already waits for the next build.
    vertex->UnsubscribePathUpdated(*this);
    vertex->SubscribePathUpdated(*this, [this] { OnPathCreated(); });
    return;
  }
  // Other kinds of path component are populated at once, with no subscription to later builds.
  OnPathCreated();
}

namespace {

// Number of objects for a length and a density per 100 units; none for a length or density that gives no
// positive count, or one too large to be meant.
int ObjectCount(float length, float densite, const std::string& what) {
  // Rounded up, so a length of 250 at density 3 gives 7.5 and thus 8 objects.
  const float n = std::ceil(length * densite / 100.0f);
  // Written as a negated comparison so that a NaN count also ends here.
  if (!(n >= 1.0f)) return 0;
  // Tested while still a float, because converting a float outside the range of int is undefined.
  if (n > 100000.0f) {
    eng::Log::Error(what + ": " + std::to_string(n) + " objects is more than a path can hold; none are placed.");
    return 0;
  }
  return static_cast<int>(n);
}

Quat Roll(float degrees) { return eng::Euler(0.0f, 0.0f, degrees); }

void Shift(eng::SceneObject& o, const Vec3& offset) { o.transform().SetPosition(o.transform().position() + offset); }

// Multiplied on the right, so the roll is about the object's own forward axis, whatever way the
// path turns.
void RollBy(eng::SceneObject& o, float degrees) { o.transform().SetRotation(o.transform().rotation() * Roll(degrees)); }

// Moves onto a wall or the ceiling of the square cross-section: 0 floor, 1 right wall, 2 ceiling, 3 left wall.
void ToSquareSide(eng::SceneObject& o, int side, float w, float rollSign) {
  eng::Transform& t = o.transform();
  // Each case shifts before it rolls: the offsets use the right and up of the floor pose, which
  // the roll would turn. With w = 4.4 the walls lie 4.4 to the side and 4.4 up, the ceiling 8.8
  // up.
  switch (side) {
    case 1:
      Shift(o, t.right() * w + t.up() * w);
      RollBy(o, 90.0f * rollSign);
      break;
    case 2:
      Shift(o, t.up() * (2.0f * w));
      RollBy(o, 180.0f * rollSign);
      break;
    case 3:
      Shift(o, t.right() * -w + t.up() * w);
      RollBy(o, 270.0f * rollSign);
      break;
    default:
      break;
  }
}

}  // namespace

void Self::ReportMissingTemplate(const std::string& what) const {
  eng::Log::Error("RandomObjectInPath on '" + gameObject().Path() + "': " + what + " has no template; skipped.");
}

// Returns null, after logging, when the template is gone. The copy is recorded at once so that the
// next population can destroy it.
eng::SceneObject* Self::Spawn(const eng::Ref<eng::SceneObject>& templateObject, const std::string& what) {
  const eng::SceneObject* original = templateObject.Get();
  if (!original) {
    ReportMissingTemplate(what);
    return nullptr;
  }
  eng::SceneObject& copy = eng::Instantiate(*original, &transform());
  allGameObjects.push_back(copy.ref());
  return &copy;
}

void Self::OnPathCreated() {
  const Path* path = pathV.Get();
  const std::shared_ptr<VertexPath> vp = path ? path->path() : nullptr;
  // Leaves before the clean-up, so without a vertex path the existing copies stay.
  if (!vp) return;
  const float length = vp->length;
  const float w = path->pathWidht;

  // A copy may have been destroyed elsewhere since; its reference then yields null and is skipped.
  for (const eng::Ref<eng::SceneObject>& old : allGameObjects)
    if (eng::SceneObject* o = old.Get()) eng::Destroy(*o);
  allGameObjects.clear();

  // Scattered at random.
  for (size_t e = 0; e < randomObjects.size(); ++e) {
    const RandomObject& entry = randomObjects[e];
    const std::string what = "randomObjects[" + std::to_string(e) + "]";
    // Checked once per entry, which gives one error line instead of one per object and means the
    // loop below has a template to copy.
    if (!entry.gameObject) {
      ReportMissingTemplate(what);
      continue;
    }
    const int n = ObjectCount(length, entry.densite, what);
    for (int i = 0; i < n; ++i) {
      eng::SceneObject* o = Spawn(entry.gameObject, what);
      eng::Transform& t = o->transform();
      const float time = eng::Random::Range(0.0f, 1.0f);
      // The rotation must be set before the position, which is built from this object's right and
      // up.
      t.SetRotation(vp->GetRotation(time, EndOfPathInstruction::Stop) * Roll(90.0f));
      // With w = 4.4 and a padding of 0.5 the range is 1.32 + 0.5 = 1.82 to either side.
      const float spread = 0.3f * w + entry.padding;
      const float sideways = eng::Random::Range(-spread, spread);
      const float height = eng::Random::Range(entry.minY, entry.maxY);
      t.SetPosition(vp->GetPointAtTime(time, EndOfPathInstruction::Stop) + t.right() * sideways + t.up() * height + offseP);
    }
  }

  // One evenly spaced series per entry.
  for (size_t e = 0; e < randomObjectsSeria.size(); ++e) {
    const RandomObjectModeSeria& entry = randomObjectsSeria[e];
    const std::string what = "randomObjectsSeria[" + std::to_string(e) + "]";
    if (!entry.gameObject) {
      ReportMissingTemplate(what);
      continue;
    }
    // A length of 100 with paddings of 10 and 10 leaves 80; density 10 then gives 8 objects spaced
    // 10 apart, at 10, 20 and so on up to 80.
    const float usable = length - entry.paddingStart - entry.paddingEnd;
    const int n = ObjectCount(usable, entry.densite, what);
    const float spacing = n > 0 ? usable / static_cast<float>(n) : 0.0f;
    Series series;
    for (int i = 0; i < n; ++i) {
      eng::SceneObject* o = Spawn(entry.gameObject, what);
      PlaceInSeries(*o, i, spacing, entry.paddingStart, *vp);
      series.push_back(o->ref());
    }
    // Run after the whole series is placed, since the patterns work on runs of neighbours.
    ApplyPattern(entry.modeSeriaExtra, series, w);
  }

  // One mixed series.
  const std::vector<RandomObjectModeSeriaBase>& bases = randomObjectsSeriaMix.randomObjectBases;
  if (bases.empty()) return;
  const int k = static_cast<int>(bases.size());
  float sum = 0.0f;
  for (const auto& b : bases) sum += b.densite;
  // Also guards the division by sum below, and catches a NaN.
  if (!(sum > 0.0f)) {
    eng::Log::Warning("RandomObjectInPath on '" + gameObject().Path() +
                      "': the mixed series has no positive density; nothing is placed.");
    return;
  }
  std::vector<float> dens(k);
  // Shares of the total: densities 3 and 1 become 0.75 and 0.25.
  for (int j = 0; j < k; ++j) dens[j] = bases[j].densite / sum;
  // The weights outlive this call, so a later build carries on from the balance reached. They
  // start afresh when the number of templates changes.
  if (!tmpRandomModeSeriaDensites || static_cast<int>(tmpRandomModeSeriaDensites->size()) != k)
    tmpRandomModeSeriaDensites = dens;
  std::vector<float>& weights = *tmpRandomModeSeriaDensites;

  const float usable = length - randomObjectsSeriaMix.paddingStart - randomObjectsSeriaMix.paddingEnd;
  // The summed density sets the count for the whole series; the shares only decide which template
  // fills each slot.
  const int n = ObjectCount(usable, sum, "randomObjectsSeriaMix");
  const float spacing = n > 0 ? usable / static_cast<float>(n) : 0.0f;
  auto largest = [](const std::vector<float>& v) {
    int best = 0;
    for (int j = 1; j < static_cast<int>(v.size()); ++j)
      if (v[j] > v[best]) best = j;  // ties go to the lowest index
    return best;
  };

  // Groups by pattern, in the order of first use.
  std::vector<std::pair<ModeSeriaExtra, Series>> groups;
  for (int i = 0; i < n; ++i) {
    // With shares 0.75 and 0.25 and fresh weights, template 0 takes slots 0 to 2 while the weight
    // of template 1 climbs to 1.0. That beats 0.75, so slot 3 goes to template 1 and template 0
    // rises to 1.5. The picks repeat as 0, 0, 0, 1, matching the 3 to 1 densities.
    const int j = i == 0 ? largest(dens) : largest(weights);
    const RandomObjectModeSeriaBase& entry = bases[j];
    const std::string what = "randomObjectsSeriaMix.randomObjectBases[" + std::to_string(j) + "]";
    // A missing template leaves a gap at its slot: the index and the weights still advance, so the
    // other objects keep their places.
    if (eng::SceneObject* o = Spawn(entry.gameObject, what)) {
      PlaceInSeries(*o, i, spacing, randomObjectsSeriaMix.paddingStart, *vp);
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == entry.modeSeriaExtra; });
      // Inserting can move the vector's storage, so the iterator is taken anew from the result.
      if (group == groups.end()) group = groups.insert(groups.end(), {entry.modeSeriaExtra, Series{}});
      group->second.push_back(o->ref());
    }
    // Templates not chosen for a while rise until they win.
    for (int other = 0; other < k; ++other)
      if (other != j) weights[other] += dens[other];
  }
  // Runs are counted within a group, so objects of one run may have members of other groups
  // between them.
  for (const auto& [mode, series] : groups) ApplyPattern(mode, series, w);
}

void Self::PlaceInSeries(eng::SceneObject& object, int index, float spacing, float startMargin, const VertexPath& path) {
  if (object.isDestroyed()) return;
  object.SetActive(true);
  // A user with pathV set does not search for a path in its Start, so the copy works with the path
  // it stands on and not with another one in the scene.
  for (UsePath* user : object.GetComponentsInChildren<UsePath>(true)) user->pathV = pathV;
  const float d = spacing * static_cast<float>(index) + startMargin;
  eng::Transform& t = object.transform();
  t.SetRotation(path.GetRotationAtDistance(d, EndOfPathInstruction::Stop) * Roll(90.0f));
  // offseP is added in world axes, unlike the pattern shifts, which follow the object's own axes.
  t.SetPosition(path.GetPointAtDistance(d, EndOfPathInstruction::Stop) + offseP);
}

void Self::ApplyPattern(ModeSeriaExtra mode, const Series& series, float w) {
  std::vector<eng::SceneObject*> objects;
  // Destroyed objects are dropped first, so they take up no place in a run.
  for (const auto& ref : series)
    if (eng::SceneObject* o = ref.Get()) objects.push_back(o);

  switch (mode) {
    // Both leave the series on the floor, where PlaceInSeries put it.
    case ModeSeriaExtra::statics:
    case ModeSeriaExtra::down:
      break;
    case ModeSeriaExtra::random:
      for (eng::SceneObject* o : objects) Shift(*o, o->transform().right() * eng::Random::Range(-w, w));
      break;
    case ModeSeriaExtra::randomX4:
    case ModeSeriaExtra::randomX6: {
      const int f = mode == ModeSeriaExtra::randomX4 ? 4 : 6;
      float shift = 0.0f;
      // The first f objects stay unshifted, since the shift starts at 0. After them each run draws
      // a length near f and one shift that its objects share, forming short straight rows.
      int counter = f;
      for (eng::SceneObject* o : objects) {
        if (counter <= 0) {
          counter = eng::Random::Range(f - 1, f + 1);
          shift = eng::Random::Range(-w, w);
        }
        Shift(*o, o->transform().right() * shift);
        --counter;
      }
      break;
    }
    case ModeSeriaExtra::noiseX2:
    case ModeSeriaExtra::noiseX4:
    case ModeSeriaExtra::noiseX6: {
      const float step = mode == ModeSeriaExtra::noiseX2 ? 2.0f : mode == ModeSeriaExtra::noiseX4 ? 4.0f : 6.0f;
      const float x0 = eng::Random::Range(0.0f, 512.0f);
      float z0 = eng::Random::Range(0.0f, 512.0f);
      for (eng::SceneObject* o : objects) {
        // x0 stays fixed while z0 advances by 20, 40 or 60 per object, so a larger step makes
        // neighbours differ more.
        z0 += 10.0f * step;
        const float v = eng::PerlinNoise(x0 / 512.0f, z0 / 512.0f);
        // Noise of 0.5 means the middle of the path; 0.75 with w = 4.4 shifts by 1.1 to the right.
        Shift(*o, o->transform().right() * (v - 0.5f) * w);
      }
      break;
    }
    case ModeSeriaExtra::square:
    case ModeSeriaExtra::squareX2:
    case ModeSeriaExtra::squareX4:
    case ModeSeriaExtra::squareX6: {
      const int run = mode == ModeSeriaExtra::square     ? 1
                      : mode == ModeSeriaExtra::squareX2 ? 2
                      : mode == ModeSeriaExtra::squareX4 ? 4
                                                         : 6;
      // Every side is drawn first, then applied.
      std::vector<int> sides(objects.size());
      for (size_t start = 0; start < objects.size(); start += run) {
        const int side = eng::Random::Range(0, 4);
        // The bound cuts the last run short: 10 objects in runs of 4 make 4, 4 and 2.
        for (size_t i = start; i < std::min(objects.size(), start + run); ++i) sides[i] = side;
      }
      for (size_t i = 0; i < objects.size(); ++i) ToSquareSide(*objects[i], sides[i], w, 1.0f);
      break;
    }
    case ModeSeriaExtra::right:
      // The negative sign rolls by -90 here, opposite to the right wall of the square patterns.
      for (eng::SceneObject* o : objects) ToSquareSide(*o, 1, w, -1.0f);
      break;
    case ModeSeriaExtra::up:
      for (eng::SceneObject* o : objects) ToSquareSide(*o, 2, w, -1.0f);
      break;
    case ModeSeriaExtra::left:
      // A roll of -270 ends in the same orientation as +90.
      for (eng::SceneObject* o : objects) ToSquareSide(*o, 3, w, -1.0f);
      break;
    case ModeSeriaExtra::center:
      // Half the height of the ceiling, which lies at twice w.
      for (eng::SceneObject* o : objects) Shift(*o, o->transform().up() * w);  // its roll is 0
      break;
  }
}
