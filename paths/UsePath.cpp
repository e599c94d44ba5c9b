/*
 * Registers the shared base component and exposes its path reference.
 */
#include "paths/UsePath.h"

static eng::Registration<UsePath> registration("UsePath");

void UsePath::Reflect(eng::TypeBuilder<UsePath>& t) { t.Field("pathV", &UsePath::pathV); }
