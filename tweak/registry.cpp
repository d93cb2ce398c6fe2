// Appends float variables to an effect's list. Minimum and maximum are for display only.
#include "tweak/registry.h"

void AddTweakFloat(const wchar_t* name, Effect& effect, float* target, float value,
                   float min, float max) {
    TweakVariable variable;
    variable.type = 0;
    variable.name = name;
    variable.floatValue = value;
    variable.floatPrevious = value;
    variable.floatOriginal = value;
    variable.floatMin = min;
    variable.floatMax = max;
    variable.floatTarget = target;
    effect.tweaks.push_back(variable);
}
