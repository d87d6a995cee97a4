// The characters of the PC's code page 437 as Unicode code points.
#pragma once

#include <array>

namespace fontbuild {

struct CodePage437Char {
  char32_t primary = 0;    // 0: the code shows nothing (code 0)
  char32_t alternate = 0;  // a look-alike for fonts that lack the primary; 0: none
};

// Indexed by the code 0..255. Codes 01h-1Fh and 7Fh are the PC's symbols, not control codes.
extern const std::array<CodePage437Char, 256> kCodePage437;

}  // namespace fontbuild
