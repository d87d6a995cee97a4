// Machine settings from the environment: numbers are plain decimal, anything else is refused
// with one line that names the variable and the value.
#include "machine/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "machine/host/messages.h"

namespace {

// Both ends of OnlyVariable clear the names in this list. A variable the settings read but this
// list lacks would keep its value from the shell and could change a result.
constexpr const char* kVariables[] = {"PC_DISPLAY", "PC_KERNEL",    "PC_MOUSE",
                                      "PC_HEAP_KB", "PC_PRINT_DIR", "PC_SCRIPT",
                                      "PC_SCALE",   "PC_LOG",       "PC_RECORD"};

// One variable set for the time of a test, every other one unset.
struct OnlyVariable {
  // Clearing comes first because `name` is itself in the list; the other order would remove the
  // value just set.
  OnlyVariable(const char* name, const char* value) {
    for (const char* v : kVariables) ::unsetenv(v);
    ::setenv(name, value, 1);
  }
  ~OnlyVariable() {
    for (const char* v : kVariables) ::unsetenv(v);
  }
};

TEST(Settings, NumbersArePlainDecimalOnly) {
  const struct {
    const char* variable;
    const char* value;
    bool accepted;
  } rows[] = {
      {"PC_DISPLAY", "3", true},
      {"PC_DISPLAY", "1", true},
      {"PC_DISPLAY", "4", true},
      {"PC_DISPLAY", " 3", false},
      {"PC_DISPLAY", "3 ", false},
      {"PC_DISPLAY", "+3", false},
      {"PC_DISPLAY", "03", false},
      {"PC_DISPLAY", "0x3", false},
      {"PC_DISPLAY", "", false},
      {"PC_DISPLAY", "5", false},
      {"PC_DISPLAY", "0", false},
      {"PC_DISPLAY", "3\t", false},
      {"PC_HEAP_KB", "0", true},
      {"PC_HEAP_KB", "572", true},
      {"PC_HEAP_KB", "573", false},
      {"PC_HEAP_KB", "-1", false},
      {"PC_HEAP_KB", "00", false},
      {"PC_HEAP_KB", "1e2", false},
      {"PC_HEAP_KB", "99999999999999999999", false},
      {"PC_SCALE", "2", true},
      {"PC_SCALE", "0.25", true},
      {"PC_SCALE", "16", true},
      {"PC_SCALE", "1.5", true},
      {"PC_SCALE", "0x10", false},
      {"PC_SCALE", "1e1", false},
      {"PC_SCALE", " 2", false},
      {"PC_SCALE", "2 ", false},
      {"PC_SCALE", "+2", false},
      {"PC_SCALE", ".5", false},
      {"PC_SCALE", "2.", false},
      {"PC_SCALE", "inf", false},
      {"PC_SCALE", "nan", false},
      {"PC_SCALE", "16.5", false},
      {"PC_SCALE", "0.2", false},
      {"PC_SCALE", "1..5", false},
      {"PC_SCALE", "00.5", false},
      {"PC_SCALE", "02", false},
      {"PC_SCALE", "01.5", false},
      {"PC_SCALE", "0.5", true},
      {"PC_SCALE", "10.25", true},
      {"PC_SCALE", "1.05", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.variable) + "='" + row.value + "'");
    const OnlyVariable set(row.variable, row.value);
    std::string error;
    const auto settings = pc::SettingsFromEnvironment(error);
    EXPECT_EQ(settings.has_value(), row.accepted) << error;
    if (row.accepted) continue;
    EXPECT_EQ(error.find(row.variable), 0u) << error;
    // The value as its line shows it: a control character (the tab of '3\t') as \xNN.
    EXPECT_NE(error.find("'" + pc::Printable(row.value) + "'"), std::string::npos) << error;
  }
}

// A refused value is quoted as a script's bad word is: a control character, which could end the
// line early or reach the terminal as an escape, as \xNN; of a long value its first 80
// characters and "...".
TEST(Settings, ARefusedValueIsQuotedWithItsControlCharactersWrittenOut) {
  const std::string longValue(100, '7');
  const struct {
    const char* variable;
    std::string value;
    std::string error;
  } rows[] = {
      {"PC_DISPLAY", "3\t", "PC_DISPLAY must be a display type from 1 to 4, not '3\\x09'"},
      {"PC_KERNEL", "\x1B]0;owned\x07",
       "PC_KERNEL must be 'off' or 'on', not '\\x1B]0;owned\\x07'"},
      {"PC_MOUSE", "of\x7F", "PC_MOUSE must be 'off' or 'on', not 'of\\x7F'"},
      {"PC_HEAP_KB", "1\r", "PC_HEAP_KB must be a size in KiB from 0 to 572, not '1\\x0D'"},
      {"PC_SCALE", "2\n3", "PC_SCALE must be a scale factor from 0.25 to 16, not '2\\x0A3'"},
      {"PC_DISPLAY", longValue,
       "PC_DISPLAY must be a display type from 1 to 4, not '" + std::string(80, '7') + "...'"},
  };
  for (const auto& row : rows) {
    const OnlyVariable set(row.variable, row.value.c_str());
    std::string error;
    EXPECT_FALSE(pc::SettingsFromEnvironment(error));
    EXPECT_EQ(error, row.error);
  }
}

// Each block ends the life of its OnlyVariable before the next one begins, so just one setting is
// present at a time. The value 0.75 is exact in binary, so parsing it loses nothing.
TEST(Settings, AcceptedNumbersGiveTheirValues) {
  std::string error;
  {
    const OnlyVariable set("PC_DISPLAY", "2");
    EXPECT_EQ(pc::SettingsFromEnvironment(error)->displayType, 2);
  }
  {
    const OnlyVariable set("PC_HEAP_KB", "120");
    EXPECT_EQ(pc::SettingsFromEnvironment(error)->heapKb, 120u);
  }
  {
    const OnlyVariable set("PC_SCALE", "0.75");
    EXPECT_DOUBLE_EQ(pc::SettingsFromEnvironment(error)->scale, 0.75);
  }
}

}  // namespace
