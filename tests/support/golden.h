// Comparing a drawn picture with its reference picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Compares a drawn picture with the reference `goldenDir/name` exactly. A missing reference is
// written there, and the test fails for a person to look at it; on a mismatch the picture drawn
// is written as NAME-ACTUAL.png in the run's folder, which the failure keeps, and named.
testing::AssertionResult MatchesGolden(const std::string& goldenDir, const std::string& name,
                                       int width, int height, const std::vector<uint8_t>& pixels,
                                       const std::vector<uint32_t>& palette);

}  // namespace support
