#pragma once
// Multicast notification: handlers run synchronously in subscription order. A handler tied to an owner whose
// life has ended is skipped and dropped, never called.
#include <functional>
#include <vector>

#include "platform/core/Lifetime.h"

namespace eng {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // A handler that lives as long as the event.
  int Subscribe(Handler handler) { return Add(std::weak_ptr<LifeToken>(), false, std::move(handler)); }
  // A handler that dies with its owner (a scene object or component).
  int Subscribe(const Lifetime& owner, Handler handler) { return Add(owner, true, std::move(handler)); }

  void Unsubscribe(int id) {
    for (auto& s : _subs)
      if (s.id == id) s.removed = true;
  }

  // Handlers added while raising run from the next raise on.
  void Invoke(Args... args) {
    const size_t count = _subs.size();
    ++_raising;
    for (size_t i = 0; i < count; ++i) {
      if (!Live(_subs[i])) continue;
      Handler h = _subs[i].handler;  // copy: the handler may unsubscribe or subscribe others
      h(args...);
    }
    --_raising;
    if (_raising == 0) Prune();
  }

  // Number of subscribers that would be called now.
  int Count() const {
    int n = 0;
    for (const auto& s : _subs) n += Live(s) ? 1 : 0;
    return n;
  }
  bool HasSubscribers() const { return Count() > 0; }
  void Clear() {
    for (auto& s : _subs) s.removed = true;
    if (_raising == 0) _subs.clear();
  }

 private:
  struct Sub {
    int id;
    std::weak_ptr<LifeToken> owner;
    bool owned;
    bool removed;
    Handler handler;
  };

  static bool Live(const Sub& s) {
    if (s.removed) return false;
    if (!s.owned) return true;
    auto o = s.owner.lock();
    return o && o->alive;
  }

  int Add(std::weak_ptr<LifeToken> owner, bool owned, Handler handler) {
    if (_raising == 0) Prune();
    const int id = ++_nextId;
    _subs.push_back(Sub{id, std::move(owner), owned, false, std::move(handler)});
    return id;
  }

  void Prune() {
    std::erase_if(_subs, [](const Sub& s) { return !Live(s); });
  }

  std::vector<Sub> _subs;
  int _nextId = 0;
  int _raising = 0;
};

}  // namespace eng
