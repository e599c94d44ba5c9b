#pragma once
// The only place that includes the GL ES 3.0 headers (WebGL2 on the web).
#include <GLES3/gl3.h>
