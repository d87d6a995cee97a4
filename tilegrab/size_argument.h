// Reading a size from the command line.
#pragma once

#include <cstdint>
#include <string_view>

// An integer as the command line gives it: optional leading blanks, an optional + or - sign,
// then decimal digits, or $ and hexadecimal digits of either case, and nothing after them.
// False for anything else, and for a value beyond 16-bit range.
bool ReadInteger(std::string_view text, int16_t& value);
