/*
 * Gives a canvas the packaged regular and bold fonts, found through the resource folder.
 */
#include "platform/fonts.h"

#include "platform/canvas_backend.h"

namespace batu::platform {

void use_default_fonts(Canvas& canvas, const Files& files) {
    set_canvas_fonts(canvas, files.resource_path(DEFAULT_FONT), files.resource_path(DEFAULT_BOLD_FONT));
}

}  // namespace batu::platform
