#pragma once
// Marks a designer field as shown but not editable in the inspector; it has no effect at run time.
#include "platform/data/ComponentRegistry.h"

inline constexpr unsigned ReadOnlyAttribute = eng::FieldReadOnly;
