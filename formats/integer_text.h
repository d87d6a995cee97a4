// Reading an integer from text, as Voxora's Goto box and Tilegrab's size arguments take it:
// leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits of either
// case, and nothing after them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number in `text`, or nothing when the text is not wholly a number (blanks only, a blank
// after the digits, a sign or "$" without digits, any other character) or does not fit in 16
// bits.
std::optional<int16_t> ReadInteger(std::string_view text);
