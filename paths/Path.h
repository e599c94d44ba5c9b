#pragma once
// A scene component that provides a vertex path and tells its users when it has been (re)built.
#include <memory>

#include "paths/PathNotification.h"
#include "paths/VertexPath.h"
#include "platform/scene/Component.h"

class Path : public eng::Component {
 public:
  float pathWidht = 4.4f;  // width of the path in world units

  // The current vertex path, or none before the first build. A rebuild replaces the object; holders of the
  // old one keep its geometry.
  virtual std::shared_ptr<VertexPath> path() const = 0;

  void SubscribePathUpdated(const eng::Component& subscriber, PathNotification::Handler handler) {
    _pathUpdated.Subscribe(subscriber, std::move(handler));
  }
  void UnsubscribePathUpdated(const eng::Component& subscriber) { _pathUpdated.Unsubscribe(subscriber); }
  int PathUpdatedSubscribers() const { return _pathUpdated.Count(); }
  void TriggerPathUpdate() { _pathUpdated.Raise(); }

  static void Reflect(eng::TypeBuilder<Path>& t);

 private:
  PathNotification _pathUpdated;
};
