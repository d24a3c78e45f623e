// The game's default font: DejaVu Sans, copied into the packaged assets by the build.
#pragma once

#include "platform/canvas.h"
#include "platform/files.h"

namespace batu::platform {

inline constexpr const char* DEFAULT_FONT = "assets/fonts/DejaVuSans.ttf";
inline constexpr const char* DEFAULT_BOLD_FONT = "assets/fonts/DejaVuSans-Bold.ttf";

void use_default_fonts(Canvas& canvas, const Files& files);

}  // namespace batu::platform
