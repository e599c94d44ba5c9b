#pragma once
// A scripted window run: pointer input, waits and screenshots, one command a line, so a seeded game can be
// played and photographed the same way every time (the window then runs a fixed step). '#' starts a comment.
// Positions are window pixels with the origin top-left, as the mouse and xdotool give them.
//
//   wait N                  run N frames
//   wait-log MAX TEXT       run frames until a log line containing TEXT appears (after the line the previous
//                           wait-log matched); the run fails after MAX frames without one
//   down X Y | move X Y | up X Y     the pointer for the next frame
//   tap X Y                 down for one frame, up the next
//   drag X0 Y0 X1 Y1 N      down at X0 Y0, N frames moving to X1 Y1, up there
//   press MAX OP            tap the centre of the shown control whose click list calls operation OP as soon
//                           as there is one; the run fails after MAX frames without one. OP may name
//                           several operations, A|B|C: the first that shows is tapped (a script that plays
//                           on after a win or a loss presses NextLevel|Restart)
//   wait-control MAX OP     run frames until such a control shows (fails after MAX frames); OP as for press
//   close-ad MAX            tap the close control of the shown full-screen ad as soon as its countdown is
//                           over; the run fails after MAX frames without one
//   dismiss-ad MAX          the same when an ad shows now; with none showing the script goes straight on
//   shot FILE               save the frame just drawn (PPM)
//   debug-view on|off
//   back                    the back action (Escape in the window): pauses a run, resumes a paused one,
//                           closes the settings page; outside a run the window closes
//   away                    the player leaves (the window loses focus): a run pauses
//   quit                    end the run (so does the end of the script)
//
// Headless runs play scripts too (no shots there): their pointer commands press the pages' controls, and the
// run goes on past the script's end until its levels are played.
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// What a script asks of the window it runs in.
class WindowScriptHost {
 public:
  virtual ~WindowScriptHost() = default;
  virtual void PointerDown(float x, float y) = 0;
  virtual void PointerMove(float x, float y) = 0;
  virtual void PointerUp(float x, float y) = 0;
  // False with a reason when the frame cannot be saved.
  virtual bool Shot(const std::string& file, std::string& error) = 0;
  virtual void SetDebugView(bool on) = 0;
  // Window pixels (top-left origin) of the centre of the shown, interactable control that calls `op`.
  virtual bool FindControl(const std::string& op, float& x, float& y) = 0;
  // Window pixels (top-left origin) of the close control of a shown full-screen ad whose countdown is over.
  virtual bool FindAdClose(float& x, float& y) = 0;
  // Whether a full-screen ad covers the screen, its countdown over or not.
  virtual bool AdShown() = 0;
  // The back action and the player leaving, as the frontend's keys and focus report them.
  virtual void Back() = 0;
  virtual void Away() = 0;
};

class Runtime;
// Window pixels (top-left origin, a screen `height` pixels high) of the centre of the shown, interactable
// control that calls `op`; false when none shows or a full-screen ad covers the screen.
bool FindControlCentre(Runtime& rt, const std::string& op, int height, float& x, float& y);
// The same for the close control of a shown full-screen ad whose countdown is over.
bool FindAdCloseCentre(int height, float& x, float& y);

class WindowScript {
 public:
  struct Command {
    enum class Kind { Wait, WaitLog, WaitControl, Down, Move, Up, Press, Shot, DebugView, Back, Away, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    long long frames = 0;
    float x = 0, y = 0;
    std::string text;  // log text, operation or file
    bool on = false;
    bool adClose = false;    // a press of the shown ad's close control, not of a page's control
    bool ifAdShown = false;  // that press only when an ad shows as the command comes up
  };

  // Null with "NAME:LINE: reason" in `error` when a line is not a command.
  static std::unique_ptr<WindowScript> Parse(const std::string& text, const std::string& name, std::string& error);
  static std::unique_ptr<WindowScript> Load(const std::string& path, std::string& error);
  ~WindowScript();
  WindowScript(const WindowScript&) = delete;
  WindowScript& operator=(const WindowScript&) = delete;

  // After each drawn frame, before it is shown: runs the commands that are due, up to the next one that
  // spans frames.
  void AfterFrame(WindowScriptHost& host);
  bool finished() const { return _finished; }
  // Set once the script cannot go on (a wait-log ran out, a shot or a press failed); the run is finished too.
  const std::string& error() const { return _error; }
  bool usesPointer() const;
  const std::vector<Command>& commands() const { return _commands; }

 private:
  WindowScript();
  void Fail(const Command& c, const std::string& reason);
  bool LogSeen(const std::string& text);
  // The centre of the first shown control of those `c` names (or of the ad's close control).
  static bool FindTarget(const Command& c, WindowScriptHost& host, float& x, float& y);
  // Taps the control `c` names if it shows; false when it does not (yet).
  bool TryPress(const Command& c, WindowScriptHost& host);
  // Whether what `c` waits for has come; a press then holds the pointer down for a frame.
  bool WaitOver(const Command& c, WindowScriptHost& host);

  std::string _name;
  std::vector<Command> _commands;
  std::deque<Command> _inserted;  // the second half of a press, run before the next listed command
  size_t _next = 0;
  long long _waitFrames = 0;
  Command _wait;  // the wait-log, wait-control or press being waited on, its frames counting down
  bool _waiting = false;
  bool _finished = false;
  std::string _error;
  std::vector<std::string> _logTexts;  // lines logged since the last wait-log matched
  int _sink = -1;
};

}  // namespace eng
