/*
 * Start-up calls the subclass's build if createOnStart is set; otherwise code must trigger it.
 */
#include "paths/PathVertex.h"

static eng::Registration<PathVertex> registration("PathVertex");

void PathVertex::Reflect(eng::TypeBuilder<PathVertex>& t) {
  t.Base<Path>().Field("createOnStart", &PathVertex::createOnStart);
}

void PathVertex::Start() {
  if (createOnStart) PathCreated();
}
