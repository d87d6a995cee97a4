// Every bad input a user can give and what the programs answer. The rows are those of the
// README's section "When something is wrong", by the same names; the README rows that are not
// here are checked by the programs' own end-to-end tests:
//   voxora_test.cpp     FailuresAtStartEndWithOneLineAndCodeOne: "Voxora, font folder missing",
//                       "Voxora, bold font missing", "Voxora, no mouse", "Voxora, no graphics
//                       service"; ASnapshotOnlyScriptGivesTheWholeScreen: "Voxora, script runs out"
//   glyphgrab_test.cpp  WrongNumberOfArgumentsPrintsTheUsageLines, WithoutTheKernel,
//                       AFailedSaveKeepsTheEarlierFile: "Glyphgrab, wrong number of arguments",
//                       "Glyphgrab, no graphics service", "Glyphgrab, save into a missing
//                       folder", "Glyphgrab, save onto a full disk"
//   tilegrab_test.cpp   Arguments: "Tilegrab, wrong number of arguments", "Tilegrab, bad size";
//                       AFailedPictureFileLeavesNoShortFileAndNoDefinition: "Tilegrab, save onto a
//                       full disk"
//   voxora_commands_test.cpp  VoxoraGoto.AnswersTable: "Voxora, Goto out of range", "Voxora, Goto
//                       not a number"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/exit_status.h"
#include "tests/glyphgrab/screen_picture.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::string>>;

// The size follows from the two constants below: 512 + 256 * 112 = 29184, so 256 glyph records
// fill the file to its last byte. FontsWith checks a built font against it before a row changes
// bytes by position.
constexpr std::size_t kFontBytes = 29184;
// Record c starts at 512 + 112 * c. For 'A', which is 65, that is 512 + 7280 = 7792.
constexpr std::size_t kRecordStart = 512;
// A record is two 16-bit numbers, low byte first, and then 108 bytes of pixels, which is room for
// 36 rows of 3 bytes.
constexpr std::size_t kRecordBytes = 112;

// Reads a whole file without skipping or changing a byte. A file that cannot be opened gives an
// empty vector and no error, so FontsWith and ScreenWithLargeText check the size before they use
// the result.
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces stand for the default iterator, which marks the end of the stream.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents. Opening an ofstream this way cuts the old file to nothing first,
// so a font shortened to 1000 bytes keeps no tail of the longer one.
void Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary that is closed at the end of this statement, so the bytes are handed
  // over before the program under test is started.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The six built fonts in `dir`/fonts, with `name` changed by `change`.
void FontsWith(const std::string& dir, const std::string& name,
               const std::function<void(std::vector<uint8_t>&)>& change) {
  // Fails if `dir` itself does not exist. The rows pass the run's own fresh folder, and the
  // program then gets "fonts" as a relative argument.
  fs::create_directory(dir + "/fonts");
  // Copies are made so that the changes never touch the built fonts, which the other rows use
  // through "{fonts}". The five fonts left alone stay good, so a refusal can only come from the
  // one that was changed.
  for (const auto& e : fs::directory_iterator(support::FontDir()))
    fs::copy_file(e.path(), dir + "/fonts/" + e.path().filename().string());
  std::vector<uint8_t> font = Bytes(dir + "/fonts/" + name);
  // The changes write at fixed positions up to the last byte and check nothing themselves, so a
  // font of another size must stop here. A failed ASSERT only returns from this function. The
  // caller goes on, with the failure recorded.
  ASSERT_EQ(font.size(), kFontBytes) << "the built " << name;
  // The change may alter the length as well as the bytes, since it gets the vector itself. Put
  // then writes whatever length is left.
  change(font);
  Put(dir + "/fonts/" + name, font);
}

// Puts the fonts straight into the run's folder, not into a subfolder. The rows with no argument
// or with two need them there: with two arguments the program still answers by the fonts in its
// own folder, even though the first argument names a good font folder.
void CopyFontsInto(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(support::FontDir()))
    fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
}

// Writes the good screen file most utility rows start from. It has the signature of Row::prepare,
// so rows can name it directly, and other preparations call it first and then spoil the result.
void ScreenFile(const std::string& dir) {
  ASSERT_TRUE(capture_test::WriteScreenFile(dir + "/SCREEN.PNG", capture_test::SpeckledScreen()));
}

// Tries the creation itself instead of reading permission bits, because the bits do not tell what
// root may do or what a special file system refuses.
bool CanCreateIn(const std::string& dir) {
  const std::string probe = dir + "/.probe";
  // O_EXCL makes the call fail if the probe already exists, so a success means that a new file was
  // really made.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  // Any failure counts as a refusal, whatever the reason.
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  // The probe is gone again by now, so a folder that does take files is left as it was found.
  return true;
}

// A folder where no file can be made: a read-only folder of our own or, for root, who may write
// anywhere else, /sys, which takes no new files from anyone. Empty when there is none.
std::string LockedFolder() {
  // This folder is made once per test run and shared by all rows with "{locked}". It is apart from
  // the rows' own folders, which must stay writable.
  const std::string dir = support::FreshDir("locked");
  // This replaces all permission bits. Execute is kept so that paths through the folder can still
  // be looked up; without write, only the making of a file in it is refused.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  // The order matters for an ordinary user, who gets the folder of our own. For root the probe
  // there succeeds in spite of the bits, and the loop moves on to /sys.
  for (const std::string& d : {dir, std::string("/sys")})
    if (fs::is_directory(d) && !CanCreateIn(d)) return d;
  // The test takes the empty string as the sign to skip the rows that need such a folder.
  return {};
}

// A script must bring the program to its end, or the run stops with kExitScriptUsedUp instead of
// the status the row expects. Rows that fail at the start carry it too, so that a program that
// wrongly accepts the bad input still ends.
const std::string kQuitVoxora = "key Enter\nclick left 20 7\n";  // the about box, then Quit
// The same beginning and end as kQuitVoxora, with a click at 404, 7 and one more Enter between
// them. The Quit click at the end matters for the row where printing is refused: the program must
// survive that and still leave with status 0.
const std::string kPrintVoxora = "key Enter\nclick left 404 7\nkey Enter\nclick left 20 7\n";
// Standard error is not looked at: the screen file reader's library adds a line of its own there.
const std::string kNotChecked = "(not checked)";
// The test overrides these for rows with `window` set, so that a desktop session around the tests
// cannot lend the program a display. A row that expects kExitNoDisplay would otherwise open a real
// window and wait.
const std::string kNoDisplay[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

// Clicks down the diagonal from 5, 5 to 160, 160, one every 5 pixels both ways. With the 10 x 10
// size of the rows, these clicks alone carry Tilegrab to its end and status 0; no key has to
// follow.
std::string ThirtyTwoClicks() {
  std::string s;
  // For n = 1 the point is 5, 5 and for n = 32 it is 160, 160.
  for (int n = 1; n <= 32; ++n) s += capture_test::Click(5 * n, 5 * n);
  return s;
}

// One run of one program and all that is expected of it. The rows use designated initializers,
// which must keep the order of these fields, so moving a field here breaks the table. The `= {}`
// defaults let a row leave out what it does not need.
struct Row {
  // Also the trace shown with a failure, so it should stay the same as the README's name for the
  // row.
  std::string name;  // the README row
  std::string program;
  // "{fonts}" stands for the built fonts, "{locked}" for a folder where no file can be made.
  std::vector<std::string> args = {};
  // Set for this run only. The values may hold the same two placeholders as `args`.
  Env env = {};
  // The input script. Rows that test PC_SCRIPT set the variable in `env` and leave this empty, and
  // so do the rows with `window`.
  std::string script = {};
  // Called with the run's folder as its argument, before the program starts. An empty function is
  // skipped.
  std::function<void(const std::string& dir)> prepare = {};  // the run's folder before it
  // Left empty, it demands that nothing is printed.
  std::string out = {};                                      // standard output, exactly
  // The placeholders are filled in here too. Besides holding this part, standard error must be
  // exactly one line.
  std::string err = {};  // a part of standard error; empty: standard error stays empty
  // The exit status, compared exactly.
  int status;
  // Only its existence is checked, not its contents.
  std::string made = {};  // a file the run leaves in its folder
  // Compared byte for byte with what was there before the run, and it must not have been empty.
  std::string kept = {};  // a file of the folder that the run leaves as `prepare` made it
  // Asks support::Run for a run with the window, and makes the test take the display variables
  // away. The programs must then either answer before they need a window or report that there is
  // no display.
  bool window = false;
};

// Puts the real folders in place of the placeholders. With `locked` as /sys, "{locked}/OUT.FON"
// becomes "/sys/OUT.FON". With an empty `locked` it would become "/OUT.FON", a file in the root
// folder, so the test skips such rows before it calls this.
std::string Fill(std::string text, const std::string& locked) {
  const auto replace = [&](const std::string& what, const std::string& with) {
    // The search starts from the beginning after each replacement, so several placeholders in one
    // text are all found. It ends only because a replacement does not contain the placeholder it
    // replaces.
    for (std::size_t at; (at = text.find(what)) != std::string::npos;)
      text.replace(at, what.size(), with);
  };
  replace("{fonts}", support::FontDir());
  replace("{locked}", locked);
  return text;
}

// Makes a picture that begins well and breaks off.
void Truncated(const std::string& dir) {
  ScreenFile(dir);
  // The 8-byte signature and the 25-byte header chunk are within the first 100 bytes, so the file
  // still looks like a PNG, with its size stated, and 67 bytes follow before it ends.
  fs::resize_file(dir + "/SCREEN.PNG", 100);
}

// Makes a sound picture of one colour, in which only the size is of interest. The rows use 5000 x
// 1, which is refused, and 1000 x 800, which is accepted. The refused one has 5000 pixels and the
// accepted one 800000, so the limit tested is on a side and not on the area.
void ScreenOfSize(const std::string& dir, int width, int height) {
  capture_test::ScreenPicture pic;
  pic.width = width;
  pic.height = height;
  // One entry for each pixel. The width is converted first so that the product is computed as
  // std::size_t and not as int.
  pic.pixels.assign(std::size_t(width) * height, 15);
  ASSERT_TRUE(capture_test::WriteScreenFile(dir + "/SCREEN.PNG", pic));
}

// The screen file with a text chunk of 64 MiB after its header. The chunk's data is a hole in
// the file, which takes no room on the disk.
void ScreenWithLargeText(const std::string& dir) {
  // If this fails, the check of the size below stops the function too, because Bytes then gives
  // too little.
  ScreenFile(dir);
  // The picture must be in memory before the same file is opened for writing below, which empties
  // it.
  const std::vector<uint8_t> png = Bytes(dir + "/SCREEN.PNG");
  // The header chunk is 4 bytes of length, 4 of type, 13 of data and 4 of checksum, which makes
  // 25. The new chunk goes in at byte 33, because the PNG format wants the header chunk first.
  constexpr std::size_t kAfterHeader = 8 + 25;  // the signature and the header chunk
  // Keeps the subtraction in the last write from wrapping around to a huge length.
  ASSERT_GT(png.size(), kAfterHeader);
  std::ofstream out(dir + "/SCREEN.PNG", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(kAfterHeader));
  // A PNG length has its high byte first: 04 00 00 00 is 0x04000000, or 67108864 bytes. The count
  // of 8 has to be given, because the text holds zero bytes and would end at the first one if
  // taken as a C string.
  out.write("\x04\x00\x00\x00tEXt", 8);      // 64 MiB
  // Moves past the end without writing: 67108864 bytes of data and 4 of checksum. The write that
  // follows makes the file that long, and the gap reads as zeros.
  out.seekp((64 << 20) + 4, std::ios::cur);  // the data and a checksum of no matter
  // The rest of the picture, unchanged, follows at byte 33 + 8 + 67108864 + 4 = 67108909. A reader
  // that gets past the text chunk finds a complete picture, which is why the row expects a normal
  // save.
  out.write(reinterpret_cast<const char*>(png.data() + kAfterHeader),
            std::streamsize(png.size() - kAfterHeader));
}

// Relative names, looked up in the run's folder, so each row reads and writes its own files.
const std::vector<std::string> kGlyphgrabArgs = {"SCREEN.PNG", "OUT.FON"};
// The third and fourth arguments are the tile size. "TILES" is only the beginning of the output
// names: the program adds .PIC and .DEF to it, and does so even when the name already has an
// extension, so "TILES.PIC" gives "TILES.PIC.DEF".
const std::vector<std::string> kTilegrabArgs = {"SCREEN.PNG", "TILES", "10", "10"};
// The message joins the folder argument and the file name with a backslash, although the file on
// the disk is fonts/STD8X14.FON. The rows about damaged fonts show that a font that is there but
// refused gets the same message as a missing one.
const std::string kNotFound = "fonts\\STD8X14.FON not found\n";

// The table is built at the first call and then kept, so the reference stays good for the rest of
// the program.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // Voxora's argument and its font files.
      {.name = "Voxora, no argument, no fonts here",
       .program = "voxora",
       .script = kQuitVoxora,
       .out = "STD8X14.FON not found\n",
       .status = 1},
      {.name = "Voxora, no argument, fonts here",
       .program = "voxora",
       .script = kQuitVoxora,
       .prepare = CopyFontsInto,
       .status = 0},
      {.name = "Voxora, two arguments, fonts here",
       .program = "voxora",
       .args = {"{fonts}", "more"},
       .script = kQuitVoxora,
       .prepare = CopyFontsInto,
       .status = 0},
      {.name = "Voxora, two arguments, no fonts here",
       .program = "voxora",
       .args = {"{fonts}", "more"},
       .script = kQuitVoxora,
       .out = "STD8X14.FON not found\n",
       .status = 1},
      {.name = "Voxora, font file short",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) {
             // What is left is the 512 bytes before the records and 488 bytes of records, a little
             // more than four of the 256.
             FontsWith(d, "STD8X14.FON", [](auto& f) { f.resize(1000); });
           },
       .out = kNotFound,
       .status = 1},
      {.name = "Voxora, font file long",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) {
             // The result is 29185 bytes with every record intact. The refusal expected here means
             // that a font must have the exact size, not just enough bytes.
             FontsWith(d, "STD8X14.FON", [](auto& f) { f.push_back(0); });
           },
       .out = kNotFound,
       .status = 1},
      {.name = "Voxora, font file with a wrong offset",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) { FontsWith(d, "STD8X14.FON", [](auto& f) { f[2] = 0x71; }); },
       .out = kNotFound,
       .status = 1},
      {.name = "Voxora, font file with a glyph of no rows",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) {
             // The bold font is damaged here and the plain one is good, so the message must name
             // STDB8X14.FON and kNotFound does not fit.
             FontsWith(d, "STDB8X14.FON", [](auto& f) {
               // Low and high byte of the number of rows, at 7792 + 2 = 7794 and 7795. The size of
               // the file stays right, so only a look into the record can find this.
               f[kRecordStart + kRecordBytes * 'A' + 2] = 0;
               f[kRecordStart + kRecordBytes * 'A' + 3] = 0;
             });
           },
       .out = "fonts\\STDB8X14.FON not found\n",
       .status = 1},
      {.name = "Voxora, font too large",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) {
             // Every glyph 24 x 36 with all its pixels set: more than a loaded font may hold.
             FontsWith(d, "STD8X14.FON", [](auto& f) {
               // All 256 records are changed within their 112 bytes, so the file keeps its proper
               // size and is not refused for its length.
               for (std::size_t c = 0; c < 256; ++c) {
                 uint8_t* r = f.data() + kRecordStart + kRecordBytes * c;
                 // The first number is the width less one, so 23 means 24 pixels, or 3 bytes a
                 // row. The second is the number of rows. 36 rows of 3 bytes are 108, just what
                 // the record has room for.
                 r[0] = 23, r[1] = 0, r[2] = 36, r[3] = 0;
                 // Fills the 108 bytes after the two numbers, that is, every pixel of the glyph.
                 std::fill(r + 4, r + kRecordBytes, uint8_t(0xFF));
               }
             });
           },
       .out = kNotFound,
       .status = 1},
      {.name = "Voxora, font file is a folder",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) {
             // A change that does nothing: the call is only for the copy of the six fonts, one of
             // which is then replaced.
             FontsWith(d, "STD8X14.FON", [](auto&) {});
             // The file has to go first, since a folder cannot be created under a name that a file
             // holds.
             fs::remove(d + "/fonts/STD8X14.FON");
             fs::create_directory(d + "/fonts/STD8X14.FON");
           },
       .out = kNotFound,
       .status = 1},

      {.name = "Voxora, font file is a named pipe",
       .program = "voxora",
       .args = {"fonts"},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) {
             // As in the row before, this only copies the fonts.
             FontsWith(d, "STD8X14.FON", [](auto&) {});
             fs::remove(d + "/fonts/STD8X14.FON");
             // Opening a pipe for reading normally waits until someone opens it for writing, and
             // nobody does here. The row therefore also checks that the program answers at all
             // instead of hanging.
             ASSERT_EQ(::mkfifo((d + "/fonts/STD8X14.FON").c_str(), 0644), 0);
           },
       .out = kNotFound,
       .status = 1},

      {.name = "Tilegrab, picture file with an extension",
       .program = "tilegrab",
       .args = {"SCREEN.PNG", "TILES.PIC", "10", "10"},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .status = 0,
       .made = "TILES.PIC.DEF"},

      // The heap.
      {.name = "Voxora, heap too small",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_HEAP_KB", "16"}},
       .script = kQuitVoxora,
       .out = "Out of memory\n",
       .status = 1},
      {.name = "Voxora, no heap",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_HEAP_KB", "0"}},
       .script = kQuitVoxora,
       .out = "Error 203\n",
       .status = 203},
      {.name = "Voxora, heap too small for Print",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_HEAP_KB", "60"}},
       .script = kPrintVoxora,
       .out = "Out of memory\n",
       .status = 1},
      {.name = "Glyphgrab, no heap",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .env = {{"PC_HEAP_KB", "0"}},
       .script = "key Q\n",
       .prepare = ScreenFile,
       .status = 0,
       .made = "OUT.FON"},
      {.name = "Tilegrab, no heap",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .env = {{"PC_HEAP_KB", "0"}},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .status = 0,
       .made = "TILES.DEF"},

      // Printing and snapshots.
      {.name = "Voxora, print into a folder without write permission",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_PRINT_DIR", "{locked}"}},
       .script = kPrintVoxora,
       .err = "Voxora: print: {locked}/PAGE0001.PNG: Permission denied\n",
       .status = 0},
      {.name = "Voxora, snapshot into a missing folder",
       .program = "voxora",
       .args = {"{fonts}"},
       .script = "key Enter\nsnapshot nofolder/shot.png\nclick left 20 7\n",
       .err = "Voxora: cannot write the snapshot nofolder/shot.png\n",
       .status = pc::kExitCannotWrite},

      // The utilities' screen files.
      {.name = "Glyphgrab, screen file missing",
       .program = "glyphgrab",
       .args = {"NONE.PNG", "OUT.FON"},
       .script = "key Q\n",
       .out = "NONE.PNG not found\n",
       .status = 1},
      {.name = "Glyphgrab, screen file broken",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare = Truncated,
       .out = "SCREEN.PNG not found\n",
       .status = 1},
      {.name = "Glyphgrab, screen file not a picture",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare = [](const std::string& d) { std::ofstream(d + "/SCREEN.PNG") << "a picture\n"; },
       .out = "SCREEN.PNG not found\n",
       .status = 1},
      {.name = "Glyphgrab, screen file too large",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare = [](const std::string& d) { ScreenOfSize(d, 5000, 1); },
       .out = "SCREEN.PNG not found\n",
       .status = 1},
      {.name = "Glyphgrab, screen file larger than the screen",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare = [](const std::string& d) { ScreenOfSize(d, 1000, 800); },
       .status = 0,
       .made = "OUT.FON"},
      {.name = "Glyphgrab, screen file with a 64 MiB text chunk",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare = ScreenWithLargeText,
       .status = 0,
       .made = "OUT.FON"},
      {.name = "Glyphgrab, screen file is a named pipe",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare =
           [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/SCREEN.PNG").c_str(), 0644), 0); },
       .out = "SCREEN.PNG not found\n",
       .status = 1},
      {.name = "Tilegrab, screen file is a folder",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .script = ThirtyTwoClicks(),
       .prepare = [](const std::string& d) { fs::create_directory(d + "/SCREEN.PNG"); },
       .out = "SCREEN.PNG not found\n",
       .status = 1},
      {.name = "Tilegrab, screen file missing",
       .program = "tilegrab",
       .args = {"NONE.PNG", "TILES", "10", "10"},
       .script = ThirtyTwoClicks(),
       .out = "NONE.PNG not found\n",
       .status = 1},
      {.name = "Tilegrab, screen file broken",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .script = ThirtyTwoClicks(),
       .prepare = Truncated,
       .out = "SCREEN.PNG not found\n",
       .status = 1},

      // The utilities' saves.
      {.name = "Glyphgrab, save into a folder without write permission",
       .program = "glyphgrab",
       .args = {"SCREEN.PNG", "{locked}/OUT.FON"},
       .script = "key Q\n",
       .prepare = ScreenFile,
       .out = "Fatal Error\n",
       .status = 1},
      {.name = "Glyphgrab, font file name is a folder",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key Q\n",
       .prepare =
           [](const std::string& d) {
             // The picture must be good, so that the run gets as far as saving.
             ScreenFile(d);
             // A folder under the output's name cannot be opened for writing, not even by root, so
             // this row needs no locked folder.
             fs::create_directory(d + "/OUT.FON");
           },
       .out = "Fatal Error\n",
       .status = 1},
      {.name = "Tilegrab, picture file name is a folder",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .script = ThirtyTwoClicks(),
       .prepare =
           [](const std::string& d) {
             ScreenFile(d);
             // The argument is "TILES" and the program adds .PIC, so this is the name its picture
             // file would take.
             fs::create_directory(d + "/TILES.PIC");
           },
       .out = "Fatal error\n",
       .status = 1},
      {.name = "Tilegrab, save into a missing folder",
       .program = "tilegrab",
       .args = {"SCREEN.PNG", "NOFOLDER/TILES", "10", "10"},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .out = "Fatal error\n",
       .status = 1},
      {.name = "Tilegrab, save into a folder without write permission",
       .program = "tilegrab",
       .args = {"SCREEN.PNG", "{locked}/TILES", "10", "10"},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .out = "Fatal error\n",
       .status = 1},

      // No mouse, no graphics service.
      {.name = "Glyphgrab, no mouse",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .env = {{"PC_MOUSE", "off"}},
       .script = "key Q\n",
       .prepare = ScreenFile,
       .status = 0,
       .made = "OUT.FON"},
      {.name = "Tilegrab, no mouse",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .env = {{"PC_MOUSE", "off"}},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .err = "Tilegrab: the script is used up and the program still waits for input\n",
       .status = pc::kExitScriptUsedUp},
      {.name = "Tilegrab, no graphics service",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .env = {{"PC_KERNEL", "off"}},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .out = "Kernel not installed\n",
       .status = 1},

      // Machine settings.
      {.name = "PC_DISPLAY bad",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_DISPLAY", "5"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_DISPLAY must be a display type from 1 to 4, not '5'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_KERNEL bad",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .env = {{"PC_KERNEL", "no kernel"}},
       .script = "key Q\n",
       .prepare = ScreenFile,
       .err = "Glyphgrab: PC_KERNEL must be 'off' or 'on', not 'no kernel'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_MOUSE bad",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .env = {{"PC_MOUSE", "none"}},
       .script = ThirtyTwoClicks(),
       .prepare = ScreenFile,
       .err = "Tilegrab: PC_MOUSE must be 'off' or 'on', not 'none'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_HEAP_KB bad",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_HEAP_KB", "640"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_HEAP_KB must be a size in KiB from 0 to 572, not '640'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_PRINT_DIR empty",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_PRINT_DIR", ""}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_PRINT_DIR must name a folder\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_PRINT_DIR missing",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_PRINT_DIR", "nofolder"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_PRINT_DIR: nofolder is not a folder\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCRIPT missing",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_SCRIPT", "noscript.txt"}},
       .err = "Voxora: PC_SCRIPT: cannot read noscript.txt\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCRIPT is no script file",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_SCRIPT", "/dev/zero"}},
       .err = "Voxora: PC_SCRIPT: cannot read /dev/zero\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCRIPT is a folder",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_SCRIPT", "afolder"}},
       .prepare = [](const std::string& d) { fs::create_directory(d + "/afolder"); },
       .err = "Voxora: PC_SCRIPT: cannot read afolder\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCRIPT is a named pipe",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .env = {{"PC_SCRIPT", "apipe"}},
       .prepare =
           [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/apipe").c_str(), 0644), 0); },
       .err = "Glyphgrab: PC_SCRIPT: cannot read apipe\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_RECORD is a named pipe",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_RECORD", "apipe"}},
       .prepare =
           [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/apipe").c_str(), 0644), 0); },
       .err = "Voxora: PC_RECORD: cannot write apipe\n",
       .status = pc::kExitBadSetting,
       .window = true},
      {.name = "PC_LOG is a named pipe",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_LOG", "apipe"}},
       .script = kQuitVoxora,
       .prepare =
           [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/apipe").c_str(), 0644), 0); },
       .err = "Voxora: PC_LOG: cannot write apipe\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_LOG whose writes fail",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_LOG", "/dev/full"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_LOG: cannot write /dev/full: No space left on device\n",
       .status = 0},
      {.name = "Glyphgrab, script beginning with a byte-order mark",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "\xEF\xBB\xBFkey Q\n",
       .prepare = ScreenFile,
       .status = 0,
       .made = "OUT.FON"},
      {.name = "Glyphgrab, script with carriage returns alone as line ends",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key 4\rkey Q\r",
       .prepare = ScreenFile,
       .status = 0,
       .made = "OUT.FON"},
      {.name = "Voxora, broken script with carriage returns alone as line ends",
       .program = "voxora",
       .args = {"{fonts}"},
       .script = "key Enter\r\rmove 10\r",
       .err = "/.script line 3: move takes X Y\n",
       .status = pc::kExitBadSetting},
      {.name = "Tilegrab, script with a NUL in an unknown command",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .script = std::string("\nju\0mp\n", 7),
       .prepare = ScreenFile,
       .err = "/.script line 2: unknown command 'ju\\x00mp'\n",
       .status = pc::kExitBadSetting},
      {.name = "Voxora, script with a very long unknown command",
       .program = "voxora",
       .args = {"{fonts}"},
       .script = std::string(10'000'000, 'x') + "\n",  // NOLINT(bugprone-string-constructor)
       .err = "/.script line 1: unknown command '" + std::string(80, 'x') + "...'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCALE bad",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_SCALE", "0"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_SCALE must be a scale factor from 0.25 to 16, not '0'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCALE with a leading zero",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_SCALE", "00.5"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_SCALE must be a scale factor from 0.25 to 16, not '00.5'\n",
       .status = pc::kExitBadSetting},
      // A control character in a refused value reaches the terminal written out, never as it is.
      {.name = "PC_KERNEL with a terminal escape",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .env = {{"PC_KERNEL", "\x1B[2J"}},
       .script = "key Q\n",
       .prepare = ScreenFile,
       .err = "Glyphgrab: PC_KERNEL must be 'off' or 'on', not '\\x1B[2J'\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_PRINT_DIR with a control character",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_PRINT_DIR", "no\afolder"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_PRINT_DIR: no\\x07folder is not a folder\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_SCRIPT with a control character",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_SCRIPT", "no\x1Bscript"}},
       .err = "Voxora: PC_SCRIPT: cannot read no\\x1Bscript\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_LOG cannot be written",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_LOG", "nofolder/log"}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_LOG: cannot write nofolder/log\n",
       .status = pc::kExitBadSetting},
      {.name = "PC_RECORD empty",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_RECORD", ""}},
       .script = kQuitVoxora,
       .err = "Voxora: PC_RECORD must name a file\n",
       .status = pc::kExitBadSetting},

      // Scripts and the window.
      {.name = "Voxora, broken script",
       .program = "voxora",
       .args = {"{fonts}"},
       .script = "key Enter\n# a comment\nmove 10\n",
       .err = "/.script line 3: move takes X Y\n",
       .status = pc::kExitBadSetting},
      {.name = "Glyphgrab, broken script",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key F13\n",
       .prepare = ScreenFile,
       .err = "/.script line 1: unknown key 'F13'\n",
       .status = pc::kExitBadSetting},
      {.name = "Tilegrab, broken script",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .script = "\nclick left 10\n",
       .prepare = ScreenFile,
       .err = "/.script line 2: click takes left|right|middle X Y\n",
       .status = pc::kExitBadSetting},
      {.name = "Glyphgrab, script runs out",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .script = "key 4\n",
       .prepare = ScreenFile,
       .err = "Glyphgrab: the script is used up and the program still waits for input\n",
       .status = pc::kExitScriptUsedUp},
      {.name = "Tilegrab, script runs out",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .script = "key I\n",
       .prepare = ScreenFile,
       .err = "Tilegrab: the script is used up and the program still waits for input\n",
       .status = pc::kExitScriptUsedUp},
      {.name = "Voxora, no display for the window",
       .program = "voxora",
       .args = {"{fonts}"},
       .err = "Voxora: there is no display for the window",
       .status = pc::kExitNoDisplay,
       .window = true},
      {.name = "Glyphgrab, no display for the window",
       .program = "glyphgrab",
       .args = kGlyphgrabArgs,
       .prepare = ScreenFile,
       .err = "Glyphgrab: there is no display for the window",
       .status = pc::kExitNoDisplay,
       .window = true},
      {.name = "Tilegrab, no display for the window",
       .program = "tilegrab",
       .args = kTilegrabArgs,
       .prepare = ScreenFile,
       .err = "Tilegrab: there is no display for the window",
       .status = pc::kExitNoDisplay,
       .window = true},
      // Without a display, what a program says on the text screen before it waits for the user
      // in graphics still reaches the terminal, with its status.
      {.name = "Glyphgrab, wrong number of arguments, no display",
       .program = "glyphgrab",
       .out = "Usage Glyphgrab [Screen File] [Font File]\n"
              "Active keys are 4, 8, 6, 2, Q, I and mouse\n",
       .status = 2,
       .window = true},
      {.name = "Tilegrab, bad size, no display",
       .program = "tilegrab",
       .args = {"a", "b", "5O", "10"},
       .out = "Fatal error\n",
       .status = 1,
       .window = true},
      {.name = "Voxora, no graphics service, no display",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_KERNEL", "off"}},
       .out = "Kernel not installed\n",
       .status = 1,
       .window = true},
      {.name = "Voxora, font folder missing, no display",
       .program = "voxora",
       .args = {"nofonts"},
       .out = "nofonts\\STD8X14.FON not found\n",
       .status = 1,
       .window = true},
      // Graphics are entered and left again without waiting for the user.
      {.name = "Voxora, no mouse, no display",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_MOUSE", "off"}},
       .out = "Locator not installed\n",
       .status = 1,
       .window = true},
      {.name = "Voxora, recording without a display",
       .program = "voxora",
       .args = {"{fonts}"},
       .env = {{"PC_RECORD", "session.txt"}},
       .prepare = [](const std::string& d) { std::ofstream(d + "/session.txt") << "move 1 2\n"; },
       .err = "Voxora: there is no display for the window",
       .status = pc::kExitNoDisplay,
       .kept = "session.txt",
       .window = true},
  };
  return rows;
}

// Runs each row in a folder of its own and compares the status, both outputs and the files left
// behind. The checks are EXPECTs, so one wrong row does not hide the rows after it.
TEST(BadInput, EveryRowOfTheTableGetsItsAnswer) {
  // Found once, before the loop, because the answer depends on the user and the machine and not on
  // the row.
  const std::string locked = LockedFolder();
  for (const Row& row : Rows()) {
    // Adds the row's name to every failure until the end of this turn of the loop. Without it the
    // failures would all point to the same few lines.
    SCOPED_TRACE(row.name);
    bool needsLocked = false;
    // Only arguments and environment values decide this. A "{locked}" in `err` merely repeats a
    // folder that the program was given through one of them.
    for (const auto& a : row.args) needsLocked |= a.find("{locked}") != std::string::npos;
    for (const auto& [k, v] : row.env) needsLocked |= v.find("{locked}") != std::string::npos;
    if (needsLocked && locked.empty()) {
      // Says so on the terminal, since the test as a whole still passes.
      std::cerr << "skipped, no folder here refuses new files: " << row.name << "\n";
      // Leaves out this row alone. GTEST_SKIP would return from the test and drop all later rows.
      continue;
    }
    support::RunSpec spec;
    spec.program = row.program;
    for (const auto& a : row.args) spec.args.push_back(Fill(a, locked));
    for (const auto& [k, v] : row.env) spec.env.emplace_back(k, Fill(v, locked));
    if (row.window)
      for (const std::string& v : kNoDisplay) spec.env.emplace_back(v, "");
    // Passed on byte for byte, as some rows depend on it. The script with a NUL is built with its
    // length, 7, because it would otherwise end after "\nju" and the unknown command would lose
    // its second half.
    spec.script = row.script;
    spec.window = row.window;
    // A new folder for each row, so that an OUT.FON or TILES.DEF left by an earlier row cannot
    // satisfy the check for `made`.
    spec.cwd = support::FreshDir("bad-input");
    // Has to come after the folder is made and before the kept file is read below, which is a file
    // that `prepare` writes.
    if (row.prepare) row.prepare(spec.cwd);
    // Read before the run. In the recording row this is "move 1 2" and a line end, an earlier
    // session that must survive when no window can be opened.
    const std::string keptBefore =
        row.kept.empty() ? "" : support::FileText(spec.cwd + "/" + row.kept);

    const support::RunResult r = support::Run(spec);
    // Standard error is printed with a wrong status, as it usually holds the program's own reason.
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_EQ(r.out, row.out);
    // A row without `err` does not leave standard error open: it demands silence there.
    if (row.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else if (row.err != kNotChecked) {
      EXPECT_NE(r.err.find(Fill(row.err, locked)), std::string::npos) << r.err;
      // The first line end must be the last character, so there is exactly one line. For an empty
      // text both sides would be npos and equal; the search above has already failed in that case.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    if (!row.made.empty()) {
      // Looks in the folder that the run reports, where the relative names of the arguments lead.
      EXPECT_TRUE(fs::exists(r.cwd + "/" + row.made)) << row.made;
    }
    if (!row.kept.empty()) {
      // Without this, a `prepare` that wrote nothing would let the comparison below pass with two
      // empty texts.
      EXPECT_FALSE(keptBefore.empty()) << "prepared " << row.kept;
      EXPECT_EQ(support::FileText(r.cwd + "/" + row.kept), keptBefore) << row.kept;
    }
  }
}

}  // namespace

namespace {

// A script of many short lines is parsed in memory of about twice its size (its text and its
// commands), not many times that: the run ends at a bad last line, once every command before it
// is held. Against a run of the bad line alone, the start-up's own memory aside.
TEST(BadInput, AScriptOfManyShortLinesTakesAboutTwiceItsSize) {
  // Both runs go through here, so they differ in nothing but the script, and the difference in
  // memory can be put down to it.
  const auto runWith = [](const std::string& script) {
    return support::Run({.program = "voxora", .args = {support::FontDir()}, .script = script});
  };
  std::string script;
  // The lines are 6 and 7 bytes long in turn, 6.5 on average, so the script comes to 19.5 million
  // bytes. Short lines are the hard case: whatever is held for each command weighs most against so
  // little text.
  for (int i = 0; i < 3'000'000; ++i) script += i % 2 == 0 ? "key Q\n" : "wait 0\n";
  // The bad line is number 3000001. As it comes last, the error can only be reported after all the
  // lines before it have been parsed, and none of the commands is ever carried out.
  script += "bogus\n";
  // The same error from a script of one line gives the memory that the program takes in any case.
  const support::RunResult alone = runWith("bogus\n");
  const support::RunResult big = runWith(script);
  EXPECT_EQ(alone.status, pc::kExitBadSetting) << alone.err;
  EXPECT_EQ(big.status, pc::kExitBadSetting) << big.err;
  // The line number proves that the big run really got to the end. A run that gave up early would
  // use little memory and pass the limit below for the wrong reason.
  EXPECT_NE(big.err.find("line 3000001: unknown command 'bogus'"), std::string::npos) << big.err;
  // The difference is in KiB and the script's size in bytes, hence the 1024. A ratio of 2 would be
  // about 38000 KiB more than the short run.
  const double ratio = double(big.maxRssKb - alone.maxRssKb) * 1024 / double(script.size());
  // Printed on success too, so that a slow rise towards the limit can be seen before the test
  // fails.
  std::cerr << script.size() / 1024 << " KiB of script: " << big.maxRssKb - alone.maxRssKb
            << " KiB more held, " << ratio << " x its size\n";
  // At 6.5 bytes a line, 2.6 allows 16.9 bytes for each line. With the text held once, about 10
  // are left for each command. Commands of 16 bytes would give (6.5 + 16) / 6.5, about 3.5, and
  // fail.
  EXPECT_LT(ratio, 2.6);
}

}  // namespace
