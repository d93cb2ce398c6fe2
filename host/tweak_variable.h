// One editable show variable: the host keeps a list of them with each effect, the registry
// (tweak/) fills it and the editor shows it.
// Only the half that `type` selects is meaningful; the other half stays zero.
#pragma once

#include <cstdint>

struct TweakVariable {
    int32_t type = 0;  // 1: int variable; anything else: float variable
    const wchar_t* name = nullptr;  // not owned; lives as long as the program
    int32_t intValue = 0;
    int32_t intPrevious = 0;
    int32_t intOriginal = 0;
    int32_t intMin = 0;
    int32_t intMax = 0;
    int32_t* intTarget = nullptr;
    float floatValue = 0.0f;
    float floatPrevious = 0.0f;
    float floatOriginal = 0.0f;
    float floatMin = 0.0f;
    float floatMax = 0.0f;
    float* floatTarget = nullptr;
};
