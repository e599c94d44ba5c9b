/*
 * Turns a text script of pointer, wait and screenshot commands into a flat list, then plays it
 * against a host. Parse checks the lines as it reads them, gives no script at the first bad one,
 * and expands taps and drags into single pointer steps. AfterFrame drives the playing and is to be
 * called once after each game frame: it runs commands until one needs a frame to pass, and keeps
 * an unmet wait in _wait to try again on the next call. A failed wait or shot ends the script with
 * its name and line in _error.
 */
#include "platform/app/WindowScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/adkit/AdKitSim.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

namespace eng {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a number: "12x" stops before the end and fails, as do an empty word and a
// value too big for the type.
bool Integer(const std::string& s, long long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

bool Number(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // from_chars accepts "nan"; comparing the value with itself refuses it, since NaN equals
  // nothing.
  return ec == std::errc() && p == end && out == out;
}

// The words after the first `skip` ones, as they stand in the line (log texts keep their spacing).
std::string Rest(const std::string& line, size_t skip) {
  size_t i = 0;
  // Each turn steps over blanks, then over one word. With skip 2, "wait-log 60 level  done" leaves
  // i after "60", and the result is "level  done" with both inner spaces.
  for (size_t w = 0; w < skip; ++w) {
    i = line.find_first_not_of(" \t", i);
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
  }
  i = line.find_first_not_of(" \t", i);
  if (i == std::string::npos) return "";
  const size_t last = line.find_last_not_of(" \t\r");
  return line.substr(i, last - i + 1);
}

}  // namespace

WindowScript::WindowScript() = default;

// The sink holds a plain pointer to this object, so it has to go before the object does.
WindowScript::~WindowScript() {
  if (_sink >= 0) Log::RemoveSink(_sink);
}

std::unique_ptr<WindowScript> WindowScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the script '" + path + "'";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

std::unique_ptr<WindowScript> WindowScript::Parse(const std::string& text, const std::string& name,
                                                  std::string& error) {
  std::unique_ptr<WindowScript> script(new WindowScript());
  script->_name = name;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    // A # starts a comment anywhere in a line, so texts, operations and file names cannot contain
    // one.
    const std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    auto bad = [&](const std::string& why) {
      error = name + ":" + std::to_string(lineNo) + ": " + why;
      return nullptr;
    };
    using K = Command::Kind;
    Command c;
    c.line = lineNo;
    const std::string& op = w[0];
    // Reads two words without a bounds check, so callers test w.size() first in the same
    // condition.
    auto point = [&](size_t at, float& x, float& y) { return Number(w[at], x) && Number(w[at + 1], y); };
    if (op == "wait") {
      if (w.size() != 2 || !Integer(w[1], c.frames) || c.frames < 1) return bad("wait needs a frame count >= 1");
      c.kind = K::Wait;
    } else if (op == "wait-log") {
      if (w.size() < 3 || !Integer(w[1], c.frames) || c.frames < 1)
        return bad("wait-log needs a frame limit >= 1 and the text to wait for");
      c.kind = K::WaitLog;
      c.text = Rest(line, 2);
    } else if (op == "down" || op == "move" || op == "up" || op == "tap") {
      if (w.size() != 3 || !point(1, c.x, c.y)) return bad(op + " needs X Y");
      // A tap becomes Down here and Up below at the same point. AfterFrame gives each its own
      // frame, so the game sees the press before the release.
      c.kind = op == "move" ? K::Move : op == "up" ? K::Up : K::Down;
      script->_commands.push_back(c);
      if (op == "tap") {
        c.kind = K::Up;
        script->_commands.push_back(c);
      }
      continue;
    } else if (op == "drag") {
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      long long steps = 0;
      if (w.size() != 6 || !point(1, x0, y0) || !point(3, x1, y1) || !Integer(w[5], steps) || steps < 1)
        return bad("drag needs X0 Y0 X1 Y1 and a frame count >= 1");
      c.kind = K::Down;
      c.x = x0;
      c.y = y0;
      script->_commands.push_back(c);
      c.kind = K::Move;
      // Starts at 1 because Down already stands at the first point. "drag 0 0 100 0 4" gives Down
      // at 0, moves to 25, 50, 75 and 100, then Up at 100: six commands, one frame each.
      for (long long i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        c.x = x0 + (x1 - x0) * t;
        c.y = y0 + (y1 - y0) * t;
        script->_commands.push_back(c);
      }
      c.kind = K::Up;
      script->_commands.push_back(c);
      continue;
    } else if (op == "press" || op == "wait-control") {
      if (w.size() != 3 || !Integer(w[1], c.frames) || c.frames < 1)
        return bad(op + " needs a frame limit >= 1 and the operation its control calls");
      c.kind = op == "press" ? K::Press : K::WaitControl;
      c.text = w[2];
    } else if (op == "close-ad" || op == "dismiss-ad") {
      if (w.size() != 2 || !Integer(w[1], c.frames) || c.frames < 1) return bad(op + " needs a frame limit >= 1");
      c.kind = K::Press;
      // The target is the ad's close control, so FindTarget never searches for the text set below.
      // close-ad waits for an ad to show; dismiss-ad is skipped if none shows when its turn comes.
      c.adClose = true;
      c.ifAdShown = op == "dismiss-ad";
      c.text = "the ad's close";
    } else if (op == "shot") {
      c.text = Rest(line, 1);
      if (c.text.empty()) return bad("shot needs a file");
      c.kind = K::Shot;
    } else if (op == "debug-view") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return bad("debug-view needs on or off");
      c.kind = K::DebugView;
      c.on = w[1] == "on";
    } else if (op == "back" || op == "away") {
      if (w.size() != 1) return bad(op + " takes nothing");
      c.kind = op == "back" ? K::Back : K::Away;
    } else if (op == "quit") {
      if (w.size() != 1) return bad("quit takes nothing");
      c.kind = K::Quit;
    } else {
      return bad("unknown command '" + op + "'");
    }
    script->_commands.push_back(c);
  }
  // Only the lines logged while the script runs count; kept until a wait-log has looked at them.
  bool waitsForLog = false;
  for (const Command& c : script->_commands) waitsForLog = waitsForLog || c.kind == Command::Kind::WaitLog;
  if (waitsForLog) {
    // Returning the unique_ptr moves only ownership, so this pointer stays good until the
    // destructor removes the sink.
    WindowScript* self = script.get();
    script->_sink = Log::AddSink([self](const LogLine& l) { self->_logTexts.push_back(l.text); });
  }
  return script;
}

bool WindowScript::usesPointer() const {
  for (const Command& c : _commands)
    if (c.kind == Command::Kind::Down || c.kind == Command::Kind::Move || c.kind == Command::Kind::Up ||
        c.kind == Command::Kind::Press)
      return true;
  return false;
}

void WindowScript::Fail(const Command& c, const std::string& reason) {
  _error = _name + ":" + std::to_string(c.line) + ": " + reason;
  _finished = true;
}

// Uses up the matching line and those before it. With A, B, C logged, a wait for B leaves C for
// the next wait, and a second wait for B needs a new line.
bool WindowScript::LogSeen(const std::string& text) {
  for (size_t i = 0; i < _logTexts.size(); ++i) {
    if (_logTexts[i].find(text) == std::string::npos) continue;
    _logTexts.erase(_logTexts.begin(), _logTexts.begin() + static_cast<std::ptrdiff_t>(i + 1));
    return true;
  }
  // Nothing here matters to a later wait: each waits for a line after the one before it matched.
  _logTexts.clear();
  return false;
}

bool WindowScript::FindTarget(const Command& c, WindowScriptHost& host, float& x, float& y) {
  if (c.adClose) return host.FindAdClose(x, y);
  // The text may name several operations split by |, tried left to right until one has a control.
  // For "Play|Next" the first bar is at 4 and the second search ends at the size, 9; from becomes
  // 10 and the loop stops.
  for (size_t from = 0; from <= c.text.size();) {
    const size_t bar = std::min(c.text.find('|', from), c.text.size());
    if (host.FindControl(c.text.substr(from, bar - from), x, y)) return true;
    from = bar + 1;
  }
  return false;
}

// Presses now and queues the release at the same point for the next frame, even if the control has
// moved or gone by then. The copy keeps the script line for error messages.
bool WindowScript::TryPress(const Command& c, WindowScriptHost& host) {
  float x = 0, y = 0;
  if (!FindTarget(c, host, x, y)) return false;
  Command up = c;
  up.kind = Command::Kind::Up;
  up.x = x;
  up.y = y;
  _inserted.push_back(up);
  host.PointerDown(x, y);
  _waitFrames = 1;
  return true;
}

// For a press, true means the pointer is already down, so asking again would press twice.
bool WindowScript::WaitOver(const Command& c, WindowScriptHost& host) {
  float x = 0, y = 0;
  switch (c.kind) {
    case Command::Kind::WaitLog: return LogSeen(c.text);
    case Command::Kind::WaitControl: return FindTarget(c, host, x, y);
    case Command::Kind::Press: return TryPress(c, host);
    default: return true;
  }
}

void WindowScript::AfterFrame(WindowScriptHost& host) {
  if (_finished) return;
  // "wait 3" returns on the next two calls and goes on in the third; a value of 1 lets the very
  // next call go on.
  if (_waitFrames > 0 && --_waitFrames > 0) return;
  using K = Command::Kind;
  if (_waiting) {
    if (!WaitOver(_wait, host)) {
      // The try made when the command was reached is not counted, so a limit of 5 allows five more
      // tries, one per call.
      if (--_wait.frames <= 0)
        Fail(_wait, _wait.kind == K::WaitLog ? "'" + _wait.text + "' was not logged in time"
                    : _wait.adClose          ? "no ad's close control showed in time"
                                             : "no control that calls " + _wait.text + " showed in time");
      return;
    }
    _waiting = false;
    // The queued release must not run in the frame of its press; other waits go straight on to the
    // next command.
    if (_wait.kind == K::Press) return;
  }
  while (!_finished) {
    Command c;
    // Queued releases go before the script's own commands, so nothing comes between a press and
    // its release.
    if (!_inserted.empty()) {
      c = _inserted.front();
      _inserted.pop_front();
    } else if (_next < _commands.size()) {
      c = _commands[_next++];
    } else {
      _finished = true;
      return;
    }
    switch (c.kind) {
      case K::Wait: _waitFrames = c.frames; return;
      case K::Press:
        // Leaves the switch, not the loop: the next command runs in this same frame.
        if (c.ifAdShown && !host.AdShown()) break;  // no ad to dismiss
        [[fallthrough]];
      case K::WaitLog:
      case K::WaitControl:
        if (WaitOver(c, host)) {
          if (c.kind == K::Press) return;
          break;
        }
        // A copy, because its frame limit is counted down.
        _wait = c;
        _waiting = true;
        return;
      case K::Down: host.PointerDown(c.x, c.y); _waitFrames = 1; return;
      case K::Move: host.PointerMove(c.x, c.y); _waitFrames = 1; return;
      case K::Up: host.PointerUp(c.x, c.y); _waitFrames = 1; return;
      case K::Shot: {
        std::string why;
        if (!host.Shot(c.text, why)) {
          Fail(c, why);
          return;
        }
        // A shot takes no frame, so commands after it run at once, up to the next one that waits.
        break;
      }
      case K::DebugView: host.SetDebugView(c.on); break;
      case K::Back: host.Back(); _waitFrames = 1; return;
      case K::Away: host.Away(); _waitFrames = 1; return;
      case K::Quit: _finished = true; return;
    }
  }
}

// Gives the centre measured from the top, while layout rects measure from the bottom: with height
// 720, a rect at y 100 and 40 high gives 720 - 120 = 600. The first interactable button calling
// the operation wins; x and y stay untouched when none does.
bool FindControlCentre(Runtime& rt, const std::string& op, int height, float& x, float& y) {
  if (AdKitSim::Screen().showing) return false;  // nothing under a full-screen ad can be pressed
  for (Button* b : rt.FindObjectsOfType<Button>()) {
    if (!b->interactable) continue;
    for (const EventCall& call : b->onClick.calls) {
      if (call.op != op) continue;
      const ScreenRect r = UiLayout::RectOf(b->transform());
      x = r.x + r.w * 0.5f;
      y = static_cast<float>(height) - (r.y + r.h * 0.5f);
      return true;
    }
  }
  return false;
}

bool FindAdCloseCentre(int height, float& x, float& y) {
  const AdScreenState ad = AdKitSim::Screen();
  // False during the countdown too, so a press on the close control keeps waiting until it reaches
  // zero.
  if (!ad.showing || ad.secondsLeft > 0.0f) return false;
  const ScreenRect r = AdKitSim::CloseControl();
  x = r.x + r.w * 0.5f;
  y = static_cast<float>(height) - (r.y + r.h * 0.5f);
  return true;
}

}  // namespace eng
