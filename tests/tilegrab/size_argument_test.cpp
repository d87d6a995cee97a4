/*
 * Feeds ReadInteger texts it must accept, with the value each one gives, and texts it must refuse.
 * Decimal and $ hexadecimal are read, with leading blanks and with a sign before the $; trailing
 * characters and values outside -32768 to 32767 are refused.
 */
#include "tilegrab/size_argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReadInteger, AcceptsDecimalAndHexadecimalWithBlanksAndSign) {
  struct Row {
    std::string text;
    int16_t value;
  };
  const std::vector<Row> rows = {
      {"50", 50},   {"+50", 50},  {" 50", 50},  {"   7", 7},      {"$32", 50},
      {"$ff", 255}, {"$FF", 255}, {"$aB", 171}, {"-1", -1},       {"-$10", -16},
      {"0", 0},     {"-0", 0},    {"007", 7},   {"32767", 32767}, {"-32768", -32768},
  };
  for (const Row& row : rows) {
    // No row has the value 12345, so a call that returns true without storing a result still fails
    // the second check.
    int16_t value = 12345;
    EXPECT_TRUE(ReadInteger(row.text, value)) << '"' << row.text << '"';
    EXPECT_EQ(value, row.value) << '"' << row.text << '"';
  }
}

TEST(ReadInteger, RefusesEverythingElse) {
  for (const std::string text : {"",       " ",   "+",     "-",      "$",
                                 "+$",     "5O",  "50x",   "50 ",    "x50",
                                 "5 0",    "$g",  "0x32",  "1e2",    "--5",
                                 "+-5",    "$-5", "32768", "-32769", "99999999999999999999",
                                 "$10000", "\t50"}) {
    int16_t value = 12345;
    EXPECT_FALSE(ReadInteger(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 12345) << "left alone";
  }
}

}  // namespace
