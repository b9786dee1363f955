// No faces: every Font is unusable, as on a desktop without font files. For builds made without
// the native glyph tool (the replay check under node draws no text).
#include "platform/web/glyph_table.h"

namespace vellicor::web {

const GlyphFace GLYPH_FACES[1] = {};
const int GLYPH_FACE_COUNT = 0;

}  // namespace vellicor::web
