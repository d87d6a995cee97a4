// fontbuild: makes font files from console fonts, and the graphics service's built-in fonts
// from font files.
//
//   fontbuild [--nine] [--bold] OUTPUT.FON SOURCE.psf[.gz]...
//   fontbuild --builtin OUTPUT.cpp FONT8X8.FON FONT8X14.FON FONT9X14.FON
//
// Later sources fill in the characters that earlier ones lack.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/font_file.h"
#include "tools/fontbuild/cell_font.h"
#include "tools/fontbuild/font_outputs.h"
#include "tools/fontbuild/psf_font.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Returns the exit code, so that main can print the usage and leave in one statement.
int Usage() {
  std::fputs(
      "usage: fontbuild [--nine] [--bold] OUTPUT.FON SOURCE.psf[.gz]...\n"
      "       fontbuild --builtin OUTPUT.cpp FONT8X8.FON FONT8X14.FON FONT9X14.FON\n",
      stderr);
  return kExitUsage;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "fontbuild: %s\n", message.c_str());
  return kExitFailure;
}

int BuildFont(bool nine, bool bold, const std::string& output,
              const std::vector<std::string>& source_paths) {
  std::string error;
  // The sources keep the order of the command line, which is their priority in MapToCodePage437.
  std::vector<fontbuild::PsfFont> sources(source_paths.size());
  for (std::size_t i = 0; i < source_paths.size(); ++i) {
    if (!fontbuild::ReadPsfFont(source_paths[i], &sources[i], &error)) return Fail(error);
  }
  fontbuild::CellFont font;
  if (!fontbuild::MapToCodePage437(sources, &font, &error)) return Fail(error);
  // Widening comes before bold, so that MakeBold can spread a set pixel of column 7 into the ninth
  // column. The other way round that column would stay blank for codes outside C0h-DFh.
  if (nine && !fontbuild::WidenTo9(&font, &error)) return Fail(error);
  if (bold) fontbuild::MakeBold(&font);
  const std::vector<uint8_t> file = fontbuild::BuildFontFile(font);
  // The output is touched only here, after every step that can reject the input.
  if (!fontbuild::ReplaceFile(output, file.data(), file.size(), &error)) return Fail(error);
  return 0;
}

int BuildBuiltin(const std::string& output, const std::vector<std::string>& paths) {
  struct Cell {
    int width;
    int height;
  };
  // The order of the cells is the order of the font arguments and of the members of BuiltinFonts
  // filled below.
  constexpr Cell kCells[3] = {{8, 8}, {8, 14}, {9, 14}};
  fontbuild::CellFont fonts[3];
  std::string error;
  std::string origin;
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> file;
    if (!fontbuild::ReadWholeFile(paths[i], kFontFileSize, &file, &error)) return Fail(error);
    if (!fontbuild::CellFontFromFontFile(file, &fonts[i], &error))
      return Fail(paths[i] + ": " + error);
    if (fonts[i].width != kCells[i].width || fonts[i].height != kCells[i].height) {
      return Fail(paths[i] + ": glyphs of " + std::to_string(fonts[i].width) + " x " +
                  std::to_string(fonts[i].height) + ", expected " +
                  std::to_string(kCells[i].width) + " x " + std::to_string(kCells[i].height));
    }
    // Only the file name goes into the origin: "out/A.FON" gives "A.FON". Without a slash the
    // whole path is taken.
    const std::size_t slash = paths[i].find_last_of('/');
    origin += (i == 0 ? "" : ", ") + paths[i].substr(slash == std::string::npos ? 0 : slash + 1);
  }
  const std::string source =
      fontbuild::BuiltinFontsSource({&fonts[0], &fonts[1], &fonts[2]}, origin);
  if (!fontbuild::ReplaceFile(output, source.data(), source.size(), &error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--builtin") {
    // The option, the output and three fonts. BuildBuiltin reads three paths without checking
    // their number.
    if (args.size() != 5) return Usage();
    return BuildBuiltin(args[1], {args.begin() + 2, args.end()});
  }
  bool nine = false;
  bool bold = false;
  std::size_t i = 0;
  // Options end at the first argument without "--", which is the output. "--builtin" after another
  // option ends in the usage text.
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (args[i] == "--nine") {
      nine = true;
    } else if (args[i] == "--bold") {
      bold = true;
    } else {
      return Usage();
    }
  }
  // At least an output and one source must be left. The loop stops at args.size() at the latest,
  // so the subtraction cannot wrap.
  if (args.size() - i < 2) return Usage();
  return BuildFont(nine, bold, args[i], {args.begin() + i + 1, args.end()});
}
