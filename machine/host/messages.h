// The machine's lines on standard error: how text from outside is quoted in them, and the one
// place that prints them.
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

// A line of the machine or of a front end on standard error, `NAME: message`, NAME the
// program's name.
void PrintMessage(std::string_view programName, std::string_view message);

}  // namespace pc
