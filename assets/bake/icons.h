// The application icon's files (assets_bake --icons DIR): DIR/tollenvarine-N.png for the
// icon theme's sizes and DIR/tollenvarine.ico for the Windows executable.
#pragma once

#include <string>

namespace bake {

bool WriteIcons(const std::string& dir);

}  // namespace bake
