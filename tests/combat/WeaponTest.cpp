// The gun's fire cycle, what it fires, and the bullet's life.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Bulet.h"
#include "combat/CombatTestKit.h"
#include "combat/EnemyFollower.h"
#include "combat/Weapon.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace combat_test;

namespace {

// Measures when guns fire, what they fire and how a bullet ends, at a fixed step of 0.02 s unless
// a test changes it. A gun made from the template shoots while the game is started and neither won
// nor lost, it is not lying on the ground, and the static maxEmenyDistance exceeds its threshold.
// Shots are read from the marker log: the time of each muzzle flash gives the firing rhythm, and
// live objects named Bullet give the projectiles. Since the log gathers marks from earlier guns
// too, tests with several cases clear it before counting.
class WeaponTest : public CombatTest {
 protected:
  WeaponTest() { frames.SetDt(0.02); }

  Weapon& Gun() {
    eng::SceneObject& g = eng::Instantiate(Template("gun.json"));
    return *g.GetComponent<Weapon>();
  }
  // Turns the absolute flash times into times since the given moment, so they can be compared with
  // expected offsets.
  std::vector<float> FlashTimes(float since) {
    std::vector<float> out;
    for (float t : SpawnMarker::Log()["flash"]) out.push_back(t - since);
    return out;
  }
};

TEST_F(WeaponTest, WorkedFiringExampleBurstAcceleratesThenCycleRestarts) {
  Weapon& gun = Gun();
  // 100 is well above the gun's threshold of 5, so distance never holds a shot back here.
  EnemyFollower::maxEmenyDistance = 100.0f;
  gm->isGameStart = true;
  const float start = eng::Time::time();
  frames.Run(50);  // one cycle

  const std::vector<float> shots = FlashTimes(start);
  ASSERT_GE(shots.size(), 5u);
  // In frames of 0.02 s these are frames 13, 23, 30, 36 and 40, so the gaps shrink from 0.26 to
  // 0.20, 0.14, 0.12 and 0.08 s.
  const float expected[] = {0.26f, 0.46f, 0.60f, 0.72f, 0.80f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(shots[i], expected[i], 1e-4f) << "shot " << i;
  // Ever closer until the cycle restarts.
  for (size_t i = 2; i < shots.size(); ++i) EXPECT_LE(shots[i] - shots[i - 1], shots[i - 1] - shots[i - 2] + 1e-4f);
  EXPECT_GT(shots.size(), 8u);
  // Every shot was a bullet too.
  EXPECT_EQ(LiveNamed("Bullet").size(), shots.size());

  // The next cycle begins again with the long first gap.
  SpawnMarker::Log().clear();
  const float secondStart = eng::Time::time();
  frames.Run(40);
  const std::vector<float> next = FlashTimes(secondStart);
  ASSERT_FALSE(next.empty());
  // A gap this long proves the restart, because the gaps at the end of the burst were 0.08 s or
  // less.
  EXPECT_GT(next[0], 0.2f);
  EXPECT_LT(next[0], 0.32f);
  EXPECT_NEAR(gun.timer, 1.0f, 1e-6f);
}

TEST_F(WeaponTest, ShotsInThreeSecondsAreTheSameAtAnyFrameRate) {
  // At 50 frames a second the cycle steps once a frame; every other rate must fire the same shots, each in
  // the frame in which it falls due (several in one frame when a slow frame covers more than one).
  auto shotsAt = [&](double fps, std::vector<float>& times) {
    frames.SetDt(1.0 / fps);
    // A new gun for each rate starts with a full countdown, so no timer state carries over from
    // the previous rate.
    Weapon& gun = Gun();
    SpawnMarker::Log().clear();
    EnemyFollower::maxEmenyDistance = 100.0f;
    gm->isGameStart = true;
    const float start = eng::Time::time();
    // The frame count is rounded to cover 3 s at whatever rate is asked for, for example 90 frames
    // at 30 a second and 432 at 144.
    frames.Run(static_cast<int>(std::lround(3.0 * fps)));
    times = FlashTimes(start);
    eng::Destroy(gun.gameObject());
    frames.Run(1);
    gm->isGameStart = false;
  };
  std::vector<float> reference;
  shotsAt(50.0, reference);
  ASSERT_GT(reference.size(), 20u);
  for (double fps : {30.0, 60.0, 120.0, 144.0}) {
    SCOPED_TRACE(testing::Message() << fps << " fps");
    std::vector<float> times;
    shotsAt(fps, times);
    ASSERT_EQ(times.size(), reference.size());
    // A shot can show up as much as one frame late. The one due at 0.26 s falls between frames 7
    // and 8 at 30 frames a second, so it is seen at 0.267 s.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], reference[i], 1.0 / fps + 1e-4) << "shot " << i;
  }
}

TEST_F(WeaponTest, CountdownFrozenBeforeStartAndAfterTheRunEnds) {
  struct Case {
    const char* name;
    bool started, won, lost;
  };
  for (const Case c : {Case{"before start", false, false, false}, Case{"won", true, true, false},
                       Case{"lost", true, false, true}}) {
    SCOPED_TRACE(c.name);
    Weapon& gun = Gun();
    // The distance would allow firing, so only the run flags can be what holds the gun.
    EnemyFollower::maxEmenyDistance = 100.0f;
    gm->isGameStart = c.started;
    gm->isWon = c.won;
    gm->isLost = c.lost;
    SpawnMarker::Log().clear();
    frames.Run(60);
    // 60 frames are 1.2 s, more than a whole cycle, yet both timers still have their starting
    // values: they are frozen, not merely prevented from firing.
    EXPECT_FLOAT_EQ(gun.timeBtweenShots, 1.0f);
    EXPECT_FLOAT_EQ(gun.miniTimer, 0.0f);
    EXPECT_EQ(SpawnMarker::Count("flash"), 0);
    eng::Destroy(gun.gameObject());
  }
}

TEST_F(WeaponTest, NoEnemyFarEnoughKeepsCountingAndFiresAtOnceWhenOneIs) {
  Weapon& gun = Gun();
  gm->isGameStart = true;
  EnemyFollower::maxEmenyDistance = 5.0f;  // not above the gun's threshold of 5
  frames.Run(20);
  EXPECT_EQ(SpawnMarker::Count("flash"), 0);
  // 20 frames of 0.02 s are 0.4 s: miniTimer has counted up by that much and timeBtweenShots has
  // counted down from 1.0 to 0.6.
  EXPECT_NEAR(gun.miniTimer, 0.40f, 1e-4f);
  EXPECT_NEAR(gun.timeBtweenShots, 0.60f, 1e-4f);

  EnemyFollower::maxEmenyDistance = 5.5f;
  frames.Run(1);
  // The shot was long overdue, so it comes on the very next frame. It is a single shot, so those
  // missed while waiting are not made up.
  EXPECT_EQ(SpawnMarker::Count("flash"), 1);
  EXPECT_FLOAT_EQ(gun.miniTimer, 0.0f);
}

TEST_F(WeaponTest, GunOnTheGroundNeverFires) {
  Weapon& gun = Gun();
  gun.isOntheGround = true;
  gm->isGameStart = true;
  EnemyFollower::maxEmenyDistance = 100.0f;
  // Three seconds is long enough for more than 20 shots from a gun that may fire, as the frame
  // rate test shows.
  frames.Run(150);
  EXPECT_EQ(SpawnMarker::Count("flash"), 0);
  EXPECT_FLOAT_EQ(gun.timeBtweenShots, 1.0f);
  EXPECT_FLOAT_EQ(gun.miniTimer, 0.0f);
}

TEST_F(WeaponTest, EachGunTypeFiresItsSlotInAkBombRocketOrder) {
  std::vector<eng::SceneObject*> bullets;
  for (const char* label : {"slot0", "slot1", "slot2"}) {
    eng::SceneObject& b = MarkedTemplate(label, label);
    // The body is required because a bullet is launched through its Rigidbody.
    b.AddComponent<eng::Rigidbody>().useGravity = false;
    bullets.push_back(&b);
  }
  struct Case {
    Weapon::GunsType type;
    const char* fired;
  };
  EnemyFollower::maxEmenyDistance = 100.0f;
  gm->isGameStart = true;
  // The list order is ak, bomb, rocket while the enumeration counts bomb, ak, rocket. Indexing the
  // list by the raw type would fire slot0 for a bomb.
  for (const Case c : {Case{Weapon::GunsType::ak, "slot0"}, Case{Weapon::GunsType::bomb, "slot1"},
                       Case{Weapon::GunsType::rocket, "slot2"}}) {
    SCOPED_TRACE(c.fired);
    SpawnMarker::Log().clear();
    Weapon& gun = Gun();
    gun.guntype = c.type;
    gun.buletes.clear();
    for (eng::SceneObject* b : bullets) gun.buletes.push_back(Weapon::BuleteType{b->name, b->ref()});
    frames.Run(13);  // the first shot of the cycle falls on frame 13
    EXPECT_EQ(SpawnMarker::Count(c.fired), 1);
    // The sum over all three slots makes sure that no other bullet was fired along with the right
    // one.
    EXPECT_EQ(SpawnMarker::Count("slot0") + SpawnMarker::Count("slot1") + SpawnMarker::Count("slot2"), 1);
    eng::Destroy(gun.gameObject());
    frames.Run(1);
  }
}

TEST_F(WeaponTest, BulletLeavesTheMuzzleAlongTheGunsForwardWithImpulseOverMass) {
  Weapon& gun = Gun();
  gun.transform().SetPosition(eng::Vec3(1, 0, 0));
  gun.transform().SetRotation(eng::Euler(0, 90, 0));  // forward is +x
  EnemyFollower::maxEmenyDistance = 100.0f;
  gm->isGameStart = true;
  frames.Run(13);
  std::vector<eng::SceneObject*> shots = LiveNamed("Bullet");
  ASSERT_EQ(shots.size(), 1u);
  auto* body = shots[0]->GetComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // Mass 2 in the fixture: 50 / 2 along +x.
  EXPECT_NEAR(body->velocity.x, 25.0f, 1e-4f);
  EXPECT_NEAR(body->velocity.y, 0.0f, 1e-4f);
  EXPECT_NEAR(body->velocity.z, 0.0f, 1e-4f);
  // Created at the muzzle (0.5 ahead of the gun) with the muzzle's rotation, with no parent.
  EXPECT_EQ(shots[0]->transform().parent(), nullptr);
  EXPECT_NEAR(eng::Angle(shots[0]->transform().rotation(), gun.transform().rotation()), 0.0f, 1e-3f);
  // The gun is at x = 1 and the muzzle 0.5 further on. The bullet may already have moved during
  // its first frame, so this is a lower bound and not an exact position.
  EXPECT_GE(shots[0]->transform().position().x, 1.5f - 1e-4f);
}

TEST_F(WeaponTest, GunWithoutItsBulletFiresNothingAndSaysSoOnce) {
  Weapon& gun = Gun();
  gun.buletes.clear();
  EnemyFollower::maxEmenyDistance = 100.0f;
  gm->isGameStart = true;
  eng::LogCapture log;
  // Several cycles pass, with many chances to fire, yet the error is logged once and does not
  // flood the log.
  frames.Run(150);
  EXPECT_TRUE(LiveNamed("Bullet").empty());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no bullet template"));
}

TEST_F(WeaponTest, BrokenGunTemplatesAreRefusedWithTheReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case c : {Case{"gun_empty_bullets.json", "'buletes' has no bullet template at index 2"},
                       Case{"gun_bullet_no_body.json", "a bullet needs a Rigidbody"},
                       Case{"bullet_no_body.json", "a bullet needs a Rigidbody"}}) {
    SCOPED_TRACE(c.file);
    eng::LoadResult r = eng::SceneLoader::LoadTemplateFile(eng::test::SourcePath(std::string("tests/fixtures/combat/") + c.file));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.Message().find(c.reason), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find(c.file), std::string::npos) << r.Message();
  }
}

// --- The bullet ------------------------------------------------------------------------------------------

class BuletTest : public CombatTest {
 protected:
  BuletTest() { frames.SetDt(0.02); }
  // Creates a bullet without a gun and sets its velocity directly, so start point and speed are
  // exact.
  eng::SceneObject& Fire(const eng::Vec3& at, const eng::Vec3& velocity) {
    eng::SceneObject& b = eng::Instantiate(Template("bullet.json"), at, eng::QuatIdentity());
    b.GetComponent<eng::Rigidbody>()->velocity = velocity;
    return b;
  }
  eng::SceneObject& Wall(const std::string& tag, const eng::Vec3& at) {
    eng::SceneObject& o = rt.CreateObject("Wall-" + tag);
    o.tag = tag;
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<eng::SphereCollider>();
    c.radius = 0.5f;
    // As a trigger, the wall reports contact without pushing the bullet, so a bullet that ignores
    // its tag flies straight on.
    c.isTrigger = true;
    return o;
  }
};

TEST_F(BuletTest, UnusedBulletEndsAfterItsLifetimeWithEffectShownFor02Seconds) {
  eng::Ref<eng::SceneObject> b = Fire(eng::Vec3(0), eng::Vec3(0)).ref();
  const float start = eng::Time::time();
  ASSERT_TRUE(frames.RunUntil([&] { return SpawnMarker::Count("impact") == 1; }, 100));
  // The tolerance is one frame of 0.02 s plus rounding, since expiry can only be noticed on a
  // frame.
  EXPECT_NEAR(SpawnMarker::Log()["impact"][0] - start, 1.0f, 0.021f);
  EXPECT_TRUE(b);
  std::vector<eng::SceneObject*> effect = LiveNamed("Impact");
  ASSERT_EQ(effect.size(), 1u);
  eng::Ref<eng::SceneObject> fx = effect[0]->ref();
  ASSERT_TRUE(frames.RunUntil([&] { return !b; }, 100));
  // The bullet stays for the 1.0 s lifetime plus the 0.2 s in which its effect is shown, and the
  // effect is gone by then too.
  EXPECT_NEAR(eng::Time::time() - start, 1.2f, 0.041f);
  EXPECT_FALSE(fx);
}

TEST_F(BuletTest, LifetimeWithoutEffectEndsAtTimeToDestroy) {
  eng::SceneObject& b = Fire(eng::Vec3(0), eng::Vec3(0));
  // Without an effect there is nothing to show, so the extra 0.2 s is dropped and the bullet goes
  // at 1.0 s.
  b.GetComponent<Bulet>()->Effects = nullptr;
  eng::Ref<eng::SceneObject> ref = b.ref();
  const float start = eng::Time::time();
  ASSERT_TRUE(frames.RunUntil([&] { return !ref; }, 100));
  EXPECT_NEAR(eng::Time::time() - start, 1.0f, 0.041f);
  EXPECT_EQ(SpawnMarker::Count("impact"), 0);
}

TEST_F(BuletTest, EnemyContactEndsTheBulletInThatFrameWithItsImpactEffect) {
  Wall("Enemy", eng::Vec3(0, 0, 3));
  // At speed 25 the near side of the wall, 2.5 away, is reached in about 0.1 s, long before the
  // lifetime of 1 s could end the bullet.
  eng::Ref<eng::SceneObject> b = Fire(eng::Vec3(0), eng::Vec3(0, 0, 25)).ref();
  int frame = 0;
  while (b && frame < 50) {
    frames.Run(1);
    ++frame;
    if (SpawnMarker::Count("impact") == 1) break;
  }
  ASSERT_EQ(SpawnMarker::Count("impact"), 1);
  EXPECT_FALSE(b) << "the bullet goes at the end of the frame of its contact";
  EXPECT_LT(eng::Time::time(), 0.5f) << "it hit, it did not expire";
  // These 1.2 s run past the moment the lifetime would have expired, showing that the expiry adds
  // no second effect after a hit.
  frames.Run(60);
  EXPECT_EQ(SpawnMarker::Count("impact"), 1);
}

TEST_F(BuletTest, AgentsObstaclesAndPickupsDoNotStopABullet) {
  for (const char* tag : {"Player", "Obstacle", "Weapon"}) {
    SCOPED_TRACE(tag);
    SpawnMarker::Log().clear();
    eng::SceneObject& wall = Wall(tag, eng::Vec3(0, 0, 3));
    eng::Ref<eng::SceneObject> b = Fire(eng::Vec3(0), eng::Vec3(0, 0, 25)).ref();
    frames.Run(20);  // 0.4 s: well past the wall, short of the lifetime
    EXPECT_TRUE(b);
    // At speed 25 the bullet covers about 10 units in 0.4 s, so passing 5 proves that the wall at
    // 3 did not hold it.
    EXPECT_GT(b->transform().position().z, 5.0f);
    EXPECT_EQ(SpawnMarker::Count("impact"), 0);
    eng::Destroy(*b);
    eng::Destroy(wall);
    frames.Run(1);
  }
}

TEST_F(BuletTest, BulletTouchingTwoEnemiesAtOnceEndsOnce) {
  // Centres 0.3 either side of the path with radius 0.5 overlap on the path itself, so the bullet
  // meets both walls together.
  Wall("Enemy", eng::Vec3(0.3f, 0, 3));
  Wall("Enemy", eng::Vec3(-0.3f, 0, 3));
  eng::Ref<eng::SceneObject> b = Fire(eng::Vec3(0), eng::Vec3(0, 0, 25)).ref();
  // 0.6 s is short of the lifetime, so the bullet's absence means that it hit, and a single effect
  // means that the second contact was ignored.
  frames.Run(30);
  EXPECT_FALSE(b);
  EXPECT_EQ(SpawnMarker::Count("impact"), 1);
}

}  // namespace
