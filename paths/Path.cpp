/*
 * Registers the component's type and exposes its width as a field.
 */
#include "paths/Path.h"

static eng::Registration<Path> registration("Path");

void Path::Reflect(eng::TypeBuilder<Path>& t) { t.Field("pathWidht", &Path::pathWidht); }
