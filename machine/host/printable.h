// Text from outside the machine (a setting's value, a word of a script, a file name) as a line
// on standard error shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// A word of the input as an error line quotes it.
constexpr std::size_t kMaxQuotedChars = 80;

// `text` with every control character (a NUL above all, which would end the line early, or an
// escape that a terminal would act on) written out as \xNN; of more than `maxChars` characters
// only the first `maxChars`, then "...".
std::string Printable(std::string_view text, std::size_t maxChars = std::string_view::npos);

}  // namespace pc
