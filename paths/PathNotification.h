#pragma once
// Parameterless multicast notification whose subscribers are components: a component subscribes one handler
// and unsubscribes it by naming itself, and a destroyed component is never called.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class PathNotification {
 public:
  using Handler = std::function<void()>;

  void Subscribe(const eng::Component& subscriber, Handler handler) {
    const int id = _event.Subscribe(subscriber.GetLifetime(), std::move(handler));
    _ids.emplace_back(&subscriber, id);
  }
  // Removes every handler `subscriber` added; nothing when it added none.
  void Unsubscribe(const eng::Component& subscriber) {
    std::erase_if(_ids, [&](const std::pair<const eng::Component*, int>& e) {
      if (e.first != &subscriber) return false;
      _event.Unsubscribe(e.second);
      return true;
    });
  }
  void Raise() {
    if (_event.HasSubscribers()) _event.Invoke();
  }
  // Live subscribers.
  int Count() const { return _event.Count(); }

 private:
  eng::Event<> _event;
  std::vector<std::pair<const eng::Component*, int>> _ids;
};
