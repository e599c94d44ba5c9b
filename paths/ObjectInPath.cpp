/*
 * A path reference already set wins; the object's own component is the fallback.
 */
#include "paths/ObjectInPath.h"

static eng::Registration<ObjectInPath> registration("ObjectInPath");

void ObjectInPath::Reflect(eng::TypeBuilder<ObjectInPath>& t) { t.Base<UsePath>(); }

void ObjectInPath::Start() {
  if (!pathV) pathV = GetComponent<Path>();
}
