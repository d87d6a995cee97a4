/*
 * Control characters are escaped here and finished lines go to standard error; PrintMessage
 * escapes nothing, so a caller passes outside text through Printable first.
 */
#include "machine/host/messages.h"

#include <cstdio>

namespace pc {

std::string Printable(std::string_view text, std::size_t maxChars) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < maxChars; ++i) {
    // Unsigned, so bytes from 0x80 up pass the test below unchanged instead of counting as
    // negative.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    } else {
      out += char(c);
    }
  }
  if (text.size() > maxChars) out += "...";
  return out;
}

void PrintMessage(std::string_view programName, std::string_view message) {
  std::string line;
  line.reserve(programName.size() + message.size() + 3);
  line.append(programName).append(": ").append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace pc
