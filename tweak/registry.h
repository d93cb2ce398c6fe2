// The registry of editable show variables, kept in each effect's `tweaks` list in
// registration order (row order in the editor). Registering never touches the target.
#pragma once

#include "host/demo_host.h"

void AddTweakFloat(const wchar_t* name, Effect& effect, float* target, float value,
                   float min, float max);
