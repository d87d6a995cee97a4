// Tilegrab's reader of the picture size arguments, against the rule worked out another way.
#include <cstdlib>
#include <string_view>

#include "fuzz/integer_oracle.h"
#include "tilegrab/size_argument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int16_t value = 0;
  const bool read = ReadInteger(text, value);
  const std::optional<int16_t> expected = fuzz::ExpectedInteger(text);
  if (read != expected.has_value() || (read && value != *expected)) std::abort();
  return 0;
}
