/*
 * Start asks for the object's removal once, with the delay that time holds at that moment.
 */
#include "presentation/AutoDestroy.h"

#include "platform/scene/Runtime.h"

static eng::Registration<AutoDestroy> registration("AutoDestroy");

void AutoDestroy::Start() { eng::Destroy(gameObject(), time); }

void AutoDestroy::Reflect(eng::TypeBuilder<AutoDestroy>& t) { t.Field("time", &AutoDestroy::time).Range(0, 60); }
