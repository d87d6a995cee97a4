// Large screen files in one process (bench/screen_file.sh): the screen-file reader drawing a
// file onto a page of display 3, as LoadScreen does, beside libpng's row decode of the same
// file (bench/row_decode.h), in alternating runs; prints the medians and their ratio.
//
//   screen_file_figures FILE [RUNS]   (default: 15 runs of each)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/row_decode.h"
#include "machine/gfx/screen_file.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_file_figures FILE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const pc::gfx::DisplayInfo display = pc::gfx::DisplayFor(3);
  std::vector<uint8_t> page(std::size_t(display.width) * std::size_t(display.height));
  const pc::gfx::Canvas canvas{
      page.data(), display.width, display.height, {0, 0, display.width - 1, display.height - 1}};
  std::vector<double> reader, reference;
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the file cache
    auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!pc::gfx::LoadScreenFile(argv[1], display, canvas, error)) {
      std::fprintf(stderr, "screen_file_figures: %s: %s\n", argv[1], error.c_str());
      return 1;
    }
    const auto middle = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(argv[1], "rb");
    const long sum = file != nullptr ? DecodeRows(file) : -1;
    if (file != nullptr) std::fclose(file);
    const auto end = std::chrono::steady_clock::now();
    if (sum < 0) return 1;
    if (run == 0) continue;
    reader.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
    reference.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
  }
  const double a = Median(reader), b = Median(reference);
  std::printf("screen-file reader %.1f ms, libpng row decode %.1f ms, ratio %.2f\n", a, b, a / b);
  return 0;
}
