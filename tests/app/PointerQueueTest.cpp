// Pointer events that arrive between two frames reach the game as a player made them: a press and a release
// stay two frames, and a drag made within one slow frame still starts where the finger went down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/PointerQueue.h"

namespace {

using eng::PointerQueue;

struct Fed {
  bool down;
  float x;
  bool operator==(const Fed&) const = default;
};

std::string Show(const std::vector<Fed>& frames) {
  std::string s;
  for (const Fed& f : frames) s += (f.down ? "down " : "up ") + std::to_string(static_cast<int>(f.x)) + "; ";
  return s;
}

TEST(PointerQueue, EventsBetweenFramesReachTheGameInOrder) {
  enum Kind { Press, Move, Release };
  struct Event {
    Kind kind;
    float x;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;  // all before the first frame
    std::vector<Fed> frames;    // what the next frames are fed
  };
  const Case cases[] = {
      {"a drag within one frame starts at the press",
       {{Press, 135}, {Move, 110}, {Move, 60}, {Move, 35}, {Release, 35}},
       {{true, 135}, {true, 35}, {false, 35}, {false, 35}}},
      {"a tap stays a press and a release", {{Press, 50}, {Release, 50}}, {{true, 50}, {false, 50}, {false, 50}}},
      {"moves before any press only place the pointer", {{Move, 20}, {Move, 40}}, {{false, 40}, {false, 40}}},
      {"a drag held on", {{Press, 10}, {Move, 30}, {Move, 90}}, {{true, 10}, {true, 90}, {true, 90}}},
      {"a move after the release moves the released pointer",
       {{Press, 10}, {Release, 10}, {Move, 70}},
       {{true, 10}, {false, 70}, {false, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointerQueue q;
    for (const Event& e : c.events) {
      if (e.kind == Press) q.Press(e.x, 0);
      if (e.kind == Move) q.Move(e.x, 0);
      if (e.kind == Release) q.Release(e.x, 0);
    }
    std::vector<Fed> fed;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      bool down = false;
      float x = 0, y = 0;
      q.Next(down, x, y);
      fed.push_back(Fed{down, x});
    }
    EXPECT_EQ(fed, c.frames) << Show(fed);
  }
}

}  // namespace
