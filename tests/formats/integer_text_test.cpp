/*
 * Checks ReadInteger, which turns a whole text into a signed 16-bit number or gives no value. One
 * table mixes accepted and refused texts, then accepted and refused ones get a test each. The rows
 * share no state, so their order does not matter.
 */
#include "formats/integer_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Leading spaces, one sign and a $ for hexadecimal may come before the digits, in that order. The
// range applies to the value, not to the bit pattern: $8000 is 32768 and is refused, not wrapped
// to -32768.
TEST(ReadInteger, WholeTextMustBeANumber) {
  const struct {
    std::string text;
    std::optional<int16_t> value;
  } rows[] = {
      {"15", 15},
      {"7", 7},
      {" 7", 7},
      {"   12", 12},
      {"0", 0},
      {"-1", -1},
      {"+3", 3},
      {"007", 7},
      {"$F", 15},
      {"$0f", 15},
      {"$10", 16},
      {"-$A", -10},
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"$8000", std::nullopt},
      {"99999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"x", std::nullopt},
      {"1x", std::nullopt},
      {"7 ", std::nullopt},
      {"1 2", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"$G", std::nullopt},
      {"12$", std::nullopt},
      {"- 1", std::nullopt},
      {"--1", std::nullopt},
      {"1.5", std::nullopt},
      {"\t7", std::nullopt},
      {"A", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ReadInteger(row.text), row.value) << '"' << row.text << '"';
  }
}

// Hexadecimal digits may mix cases: $aB is 10 * 16 + 11 = 171.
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
    EXPECT_EQ(ReadInteger(row.text), std::optional<int16_t>(row.value)) << '"' << row.text << '"';
  }
}

// A good beginning is not enough: 50x gives no value rather than 50.
TEST(ReadInteger, RefusesEverythingElse) {
  for (const std::string text : {"",       " ",   "+",     "-",      "$",
                                 "+$",     "5O",  "50x",   "50 ",    "x50",
                                 "5 0",    "$g",  "0x32",  "1e2",    "--5",
                                 "+-5",    "$-5", "32768", "-32769", "99999999999999999999",
                                 "$10000", "\t50"}) {
    EXPECT_EQ(ReadInteger(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
