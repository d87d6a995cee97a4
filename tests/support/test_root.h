// The folder of one test run: every file a test makes goes below it. It lies under the build
// tree, is removed when every test of the run passed and kept, with its name printed, when one
// failed. TMPDIR and TEST_TMPDIR point into it for the run, so the programs a test starts and
// testing::TempDir() land there too.
#pragma once

#include <string>

namespace support {

// The run's folder; made at the first call.
const std::string& TestRoot();
// A new empty folder below the run's folder, its name made of `name` and a counter.
std::string FreshDir(const std::string& name);

}  // namespace support
