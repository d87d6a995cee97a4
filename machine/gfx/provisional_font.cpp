// Blank stand-in glyphs, used only when the built fonts are not generated.
#include "machine/gfx/builtin_font.h"

namespace pc::gfx {

const uint16_t kBuiltinRows8x8[256 * 8] = {};
const uint16_t kBuiltinRows8x14[256 * 14] = {};
const uint16_t kBuiltinRows9x14[256 * 14] = {};

}  // namespace pc::gfx
