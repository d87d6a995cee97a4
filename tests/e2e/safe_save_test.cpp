// Files stay as the user left them: the utilities' saves, printed pages and snapshots, run as a
// user without root's privileges, against planted links, read-only files and folders, a full
// disk and a kill at any moment. The README's rows under "Saving" are these.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/glyphgrab/screen_picture.h"
#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

// What a path in the run's folder is: its kind, mode, link count and content or link target.
using Tree = std::map<std::string, std::string>;

// Describes each entry as one string, so that two trees can be compared path by path and a change
// of kind, mode, link count, target or content all show as a different string. The owner is not
// part of it; tests that care ask OwnerOf.
Tree TreeOf(const std::string& dir) {
  Tree tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (name.front() == '.') continue;  // the run's own .stdout, .stderr, .script
    // lstat describes a link itself rather than the file it points to, so a link replaced by an
    // ordinary file shows up here. A dangling link can be described as well.
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    // The link count reveals a hard link that was removed or replaced even when the content under
    // the other name is the same as before.
    std::string what = std::to_string(st.st_mode) + " links " + std::to_string(st.st_nlink);
    if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(e.path()).string();
    if (S_ISREG(st.st_mode)) what += " " + support::FileText(e.path().string());
    tree[name] = what;
  }
  return tree;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  // The mask drops the file type and keeps the permission bits along with set-user-ID,
  // set-group-ID and sticky, so results compare directly with values such as 0600.
  return st.st_mode & 07777;
}

uid_t OwnerOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_uid;
}

// The stream is a temporary, closed at the end of its statement, so the text is on its way before
// the mode changes; that is how a 0444 file gets its content. The explicit chmod also overrides
// the umask: under 022, a file asked for with 0666 would otherwise come out as 0644.
void Write(const std::string& path, const std::string& text, unsigned mode = 0644) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// Clicks along the diagonal from (5, 5) to (160, 160). They are Tilegrab's whole script, with no
// key after them, and Reference still expects status 0 from it.
std::string ThirtyTwoClicks() {
  std::string s;
  for (int n = 1; n <= 32; ++n) s += capture_test::Click(5 * n, 5 * n);
  return s;
}

const std::string kGlyphgrabScript = capture_test::Click(20, 20) + "key Q\n";
const std::string kTilegrabScript = ThirtyTwoClicks();

// Runs one utility on the folder's SCREEN.PNG. Any program other than glyphgrab gets Tilegrab's
// four arguments and script, so a third utility would need a case of its own in both choices.
support::RunResult RunIn(const std::string& dir, const std::string& program,
                         const std::string& target, uint64_t fileSizeLimit = 0,
                         long killAfterUs = 0) {
  support::RunSpec spec;
  spec.program = program;
  spec.args = program == "glyphgrab" ? std::vector<std::string>{"SCREEN.PNG", target}
                                     : std::vector<std::string>{"SCREEN.PNG", target, "10", "10"};
  spec.script = program == "glyphgrab" ? kGlyphgrabScript : kTilegrabScript;
  spec.cwd = dir;
  spec.fileSizeLimit = fileSizeLimit;
  // Root ignores the permission bits that the read-only rows rely on: as root, a 0444 file or a
  // 0555 folder would not stop a save.
  spec.unprivileged = true;
  spec.killAfterUs = killAfterUs;
  return support::Run(spec);
}

std::string FolderWithScreen(const std::string& name) {
  std::string dir = support::FreshDir(name);
  // EXPECT rather than ASSERT because Google Test's fatal assertions need a function that returns
  // void. A failed write is reported, and the caller goes on.
  EXPECT_TRUE(capture_test::WriteScreenFile(dir + "/SCREEN.PNG", capture_test::SpeckledScreen()));
  return dir;
}

// The files a plain save writes, from a run into an empty folder.
struct Saved {
  std::string font;      // OUT.FON
  std::string pictures;  // TILES.PIC
  std::string picDef;    // TILES.DEF
};

// Made once, by the first caller, and kept for the whole process. Screen and scripts are the same
// as in the later runs, so those must produce these very bytes. The fixed sizes keep a broken or
// empty save from becoming the yardstick.
const Saved& Reference() {
  static const Saved saved = [] {
    Saved s;
    const std::string g = FolderWithScreen("save-reference");
    EXPECT_EQ(RunIn(g, "glyphgrab", "OUT.FON").status, 0);
    s.font = support::FileText(g + "/OUT.FON");
    EXPECT_EQ(RunIn(g, "tilegrab", "TILES").status, 0);
    s.pictures = support::FileText(g + "/TILES.PIC");
    s.picDef = support::FileText(g + "/TILES.DEF");
    EXPECT_EQ(s.font.size(), 29184u);
    EXPECT_EQ(s.pictures.size(), 29248u);
    EXPECT_EQ(s.picDef.size(), 10u);
    return s;
  }();
  return saved;
}

// An empty `changes` means that the whole tree must stay as it was, which is what most failing
// rows ask for. The rows use designated initialisers, so they must name the fields in the order
// declared here.
struct SaveRow {
  std::string name;
  std::string program = "glyphgrab";
  std::string target = "OUT.FON";  // the second argument
  std::function<void(const std::string& dir)> prepare = {};
  int status = 0;
  std::string out = {};
  std::set<std::string> changes = {};                      // the paths the run may make or change
  std::function<void(const std::string& dir)> check = {};  // what they hold afterwards
  uint64_t fileSizeLimit = 0;
};

void HoldsTheNewFont(const std::string& path) {
  EXPECT_EQ(support::FileText(path), Reference().font) << path;
}

const std::vector<SaveRow>& SaveRows() {
  static const std::vector<SaveRow> rows = {
      {.name = "Glyphgrab, a symbolic link at the old temporary name",
       .prepare =
           [](const std::string& d) {
             // The victim is not listed in `changes`, so a save that wrote through the planted
             // link would be caught by the tree comparison, with no check of its own needed.
             Write(d + "/outside/victim", "someone else's file");
             // The target is relative and is resolved from the link's own folder, so it reaches
             // the victim wherever the test folder lies.
             fs::create_symlink("outside/victim", d + "/OUT.$$$");
           },
       .changes = {"OUT.FON"},
       .check = [](const std::string& d) { HoldsTheNewFont(d + "/OUT.FON"); }},
      {.name = "Glyphgrab, a hard link at the old temporary name",
       .prepare =
           [](const std::string& d) {
             Write(d + "/outside/victim", "someone else's file");
             // Both names now share one file with a link count of 2. Writing through the planted
             // name would change the victim's content, and renaming it over OUT.FON or deleting it
             // would change the victim's count or make the name vanish; either way the comparison
             // fails.
             fs::create_hard_link(d + "/outside/victim", d + "/OUT.$$$");
           },
       .changes = {"OUT.FON"},
       .check = [](const std::string& d) { HoldsTheNewFont(d + "/OUT.FON"); }},
      {.name = "Glyphgrab, a dangling link at the old temporary name",
       .prepare = [](const std::string& d) { fs::create_symlink("outside/none", d + "/OUT.$$$"); },
       .changes = {"OUT.FON"},
       .check = [](const std::string& d) { HoldsTheNewFont(d + "/OUT.FON"); }},
      {.name = "Glyphgrab, an ordinary file at the old temporary name",
       .prepare = [](const std::string& d) { Write(d + "/OUT.$$$", "a file of the user's"); },
       .changes = {"OUT.FON"},
       .check = [](const std::string& d) { HoldsTheNewFont(d + "/OUT.FON"); }},
      {.name = "Glyphgrab, a read-only font file",
       .prepare = [](const std::string& d) { Write(d + "/OUT.FON", "the earlier font", 0444); },
       .status = 1,
       .out = "Fatal Error\n"},
      {.name = "Glyphgrab, a font file of mode 600",
       .prepare = [](const std::string& d) { Write(d + "/OUT.FON", "the earlier font", 0600); },
       .changes = {"OUT.FON"},
       .check =
           [](const std::string& d) {
             HoldsTheNewFont(d + "/OUT.FON");
             EXPECT_EQ(ModeOf(d + "/OUT.FON"), 0600u);
             // The tree comparison could not report a wrong owner, so it is asked for here.
             EXPECT_EQ(OwnerOf(d + "/OUT.FON"), support::UnprivilegedUid());
           }},
      {.name = "Glyphgrab, a font file with a second name",
       .prepare =
           [](const std::string& d) {
             Write(d + "/other/SAME.FON", "the earlier font");
             // OUT.FON becomes a second name of the earlier font. A save that wrote in place would
             // alter both names; one that puts a new file under OUT.FON leaves SAME.FON with the
             // old content and its count falls from 2 to 1.
             fs::create_hard_link(d + "/other/SAME.FON", d + "/OUT.FON");
           },
       .changes = {"OUT.FON", "other/SAME.FON"},  // its link count goes down
       .check =
           [](const std::string& d) {
             HoldsTheNewFont(d + "/OUT.FON");
             // SAME.FON is exempt from the tree comparison because of its count, so its content
             // has to be checked separately.
             EXPECT_EQ(support::FileText(d + "/other/SAME.FON"), "the earlier font");
           }},
      {.name = "Glyphgrab, a font file that is a symbolic link",
       .prepare =
           [](const std::string& d) {
             Write(d + "/real/FONT.FON", "the earlier font", 0640);
             fs::create_symlink("real/FONT.FON", d + "/OUT.FON");
           },
       .changes = {"real/FONT.FON"},
       .check =
           [](const std::string& d) {
             // Fatal, because read_symlink on the next line throws when the path is not a link.
             // The return leaves only this lambda; the row loop still goes on to open the folders
             // again.
             ASSERT_TRUE(fs::is_symlink(d + "/OUT.FON")) << "the link stays";
             EXPECT_EQ(fs::read_symlink(d + "/OUT.FON"), "real/FONT.FON");
             // The new font lands in the file that the link names, not in place of the link, and
             // that file keeps its 0640 mode.
             HoldsTheNewFont(d + "/real/FONT.FON");
             EXPECT_EQ(ModeOf(d + "/real/FONT.FON"), 0640u);
           }},
      {.name = "Glyphgrab, a writable font file in a read-only folder",
       .target = "ro/OUT.FON",
       .prepare =
           [](const std::string& d) {
             // The file must be created before the folder is closed. No new file can be made or
             // renamed in a 0555 folder, so the save has to write into the existing one. The old
             // content is longer than a font on purpose: without truncation, 40000 - 29184 = 10816
             // old bytes would remain at the end.
             Write(d + "/ro/OUT.FON", std::string(40000, 'x'));
             ::chmod((d + "/ro").c_str(), 0555);
           },
       .changes = {"ro/OUT.FON"},
       .check = [](const std::string& d) { HoldsTheNewFont(d + "/ro/OUT.FON"); }},
      {.name = "Glyphgrab, a new font file in a read-only folder",
       .target = "ro/OUT.FON",
       .prepare =
           [](const std::string& d) {
             // Unlike the row before, there is no existing file to write into, and the folder does
             // not let one be created.
             fs::create_directory(d + "/ro");
             ::chmod((d + "/ro").c_str(), 0555);
           },
       .status = 1,
       .out = "Fatal Error\n"},
      {.name = "Glyphgrab, a folder as the font file",
       .prepare = [](const std::string& d) { fs::create_directory(d + "/OUT.FON"); },
       .status = 1,
       .out = "Fatal Error\n"},
      {.name = "Glyphgrab, a full disk",
       .prepare = [](const std::string& d) { Write(d + "/OUT.FON", "the earlier font"); },
       .status = 101,
       .fileSizeLimit = 1000},

      {.name = "Tilegrab, a symbolic link at the old temporary name",
       .program = "tilegrab",
       .target = "TILES",
       .prepare =
           [](const std::string& d) {
             Write(d + "/outside/victim", "someone else's file");
             // The target TILES has no extension; the planted name and both results are formed by
             // adding one to it.
             fs::create_symlink("outside/victim", d + "/TILES.$$$");
           },
       .changes = {"TILES.PIC", "TILES.DEF"},
       .check =
           [](const std::string& d) {
             EXPECT_EQ(support::FileText(d + "/TILES.PIC"), Reference().pictures);
             EXPECT_EQ(support::FileText(d + "/TILES.DEF"), Reference().picDef);
           }},
      {.name = "Tilegrab, a read-only picture file",
       .program = "tilegrab",
       .target = "TILES",
       .prepare = [](const std::string& d) { Write(d + "/TILES.PIC", "earlier pictures", 0444); },
       .status = 1,
       .out = "Fatal error\n"},
      {.name = "Tilegrab, a read-only definition file",
       .program = "tilegrab",
       .target = "TILES",
       .prepare = [](const std::string& d) { Write(d + "/TILES.DEF", "earlier", 0444); },
       .status = 1,
       .out = "Fatal error\n",
       .changes = {"TILES.PIC"},  // the picture file is written first and stays
       .check =
           [](const std::string& d) {
             // Only the picture file may differ. TILES.DEF is missing from `changes`, so the tree
             // comparison holds it to its earlier content and its 0444 mode.
             EXPECT_EQ(support::FileText(d + "/TILES.PIC"), Reference().pictures);
           }},
      {.name = "Tilegrab, files of mode 600",
       .program = "tilegrab",
       .target = "TILES",
       .prepare =
           [](const std::string& d) {
             // Both files start at 0600, so the save has to carry over the mode of each one
             // separately.
             Write(d + "/TILES.PIC", "earlier pictures", 0600);
             Write(d + "/TILES.DEF", "earlier", 0600);
           },
       .changes = {"TILES.PIC", "TILES.DEF"},
       .check =
           [](const std::string& d) {
             EXPECT_EQ(support::FileText(d + "/TILES.PIC"), Reference().pictures);
             EXPECT_EQ(ModeOf(d + "/TILES.PIC"), 0600u);
             EXPECT_EQ(ModeOf(d + "/TILES.DEF"), 0600u);
           }},
      {.name = "Tilegrab, a full disk",
       .program = "tilegrab",
       .target = "TILES",
       .prepare =
           [](const std::string& d) {
             Write(d + "/TILES.PIC", "earlier pictures");
             // No changes are allowed in this row, not even here. The new definition file has just
             // 10 bytes and would fit under the limit of 1000, so its staying as it was shows that
             // Tilegrab stops once the picture file has failed.
             Write(d + "/TILES.DEF", "earlier");
           },
       .status = 1,
       .out = "Fatal error\n",
       .fileSizeLimit = 1000},
  };
  return rows;
}

TEST(SafeSave, EveryRowLeavesTheFilesAsItSays) {
  // Produces the reference before the first row, and stops if it is empty: comparing with an empty
  // font would prove nothing.
  ASSERT_FALSE(Reference().font.empty());
  for (const SaveRow& row : SaveRows()) {
    SCOPED_TRACE(row.name);
    const std::string dir = FolderWithScreen("safe-save");
    if (row.prepare) row.prepare(dir);
    // Taken after prepare, so that the planted links and earlier files belong to the state the run
    // must preserve.
    const Tree before = TreeOf(dir);
    const support::RunResult r = RunIn(dir, row.program, row.target, row.fileSizeLimit);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_EQ(r.out, row.out);
    const Tree after = TreeOf(dir);
    // Nothing but the saved files changes, and nothing is left beside them.
    std::set<std::string> paths;
    // The paths of both trees are joined, since going through one tree alone would miss either the
    // files that appeared or those that vanished.
    for (const auto& [p, what] : before) paths.insert(p);
    for (const auto& [p, what] : after) paths.insert(p);
    for (const std::string& p : paths) {
      // A listed path may change but need not, so what it holds afterwards is left to the row's
      // check.
      if (row.changes.count(p) != 0) continue;
      const auto b = before.find(p), a = after.find(p);
      EXPECT_TRUE(b != before.end() && a != after.end() && b->second == a->second)
          << p
          << (b == before.end()  ? " appeared"
              : a == after.end() ? " vanished"
                                 : " changed");
    }
    if (row.check) row.check(dir);
    // The test's own folders are opened again so that they can be removed.
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_directory() && !e.is_symlink()) ::chmod(e.path().c_str(), 0755);
  }
}

// A run killed at a random moment, again and again, around the time it saves: under the final
// name there is the earlier file or the complete new one, never a part.
TEST(SafeSave, AKillAtAnyMomentNeverLeavesAShortFile) {
  const std::string fonts = support::FontDir();
  // `earlier` and `file` may be the same name or two. When they are the same, the save replaces an
  // existing file; when they differ, as for the printed page, PAGE0001.PNG is already taken and
  // the new page goes to PAGE0002.PNG.
  struct Kind {
    const char* what;
    support::RunSpec spec;
    std::string earlier;                                 // a file there before the run
    std::string file;                                    // the final name of the new file
    std::function<bool(const std::string& path)> whole;  // it is the complete new file
  };
  const Saved& reference = Reference();
  const std::vector<Kind> kinds = {
      {"a font save",
       {.program = "glyphgrab", .args = {"SCREEN.PNG", "OUT.FON"}, .script = kGlyphgrabScript},
       "OUT.FON",
       "OUT.FON",
       [&](const std::string& p) { return support::FileText(p) == reference.font; }},
      {"a printed page",
       {.program = "voxora",
        .args = {fonts},
        .script = "key Enter\nclick left 404 7\nkey Enter\nclick left 20 7\n"},
       "PAGE0001.PNG",
       "PAGE0002.PNG",
       [](const std::string& p) { return support::ReadPicture(p).width == 1920; }},
      {"a snapshot",
       {.program = "voxora",
        .args = {fonts},
        .script = "key Enter\nsnapshot shot.png\nclick left 20 7\n"},
       "shot.png",
       "shot.png",
       [](const std::string& p) { return support::ReadPicture(p).width == 640; }},
  };
  // The fixed seed repeats the same random sequence, but the kill times still vary between test
  // runs because they are scaled to the measured duration.
  std::mt19937 random(20261224);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    support::RunSpec spec = kind.spec;
    // Gives each attempt a folder with the earlier file back in place, so that nothing left by the
    // previous kill can pass for this one's result. It changes spec.cwd, which the paths below are
    // built from, and so must be called before each Run.
    const auto prepare = [&] {
      spec.cwd = FolderWithScreen("kill");
      Write(spec.cwd + "/" + kind.earlier, "the earlier file");
    };
    // How long a whole run takes; the kills fall anywhere in it.
    prepare();
    const auto start = std::chrono::steady_clock::now();
    // The unkilled run is more than a stopwatch: it has to succeed and leave a complete file, or
    // else every killed run below could pass merely because nothing is ever saved.
    ASSERT_EQ(support::Run(spec).status, 0);
    const long runUs = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
    ASSERT_TRUE(kind.whole(spec.cwd + "/" + kind.file));
    int whole = 0, none = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
      prepare();
      // The range reaches a tenth past the measured time, for example 220000 us for a run of
      // 200000, so some attempts can get through the save even when they run a little slower.
      spec.killAfterUs = std::uniform_int_distribution<long>(0, runUs * 11 / 10)(random);
      // The result is dropped on purpose: a killed run and one that finished in time are both
      // fine, and only the files decide.
      support::Run(spec);
      SCOPED_TRACE("killed after " + std::to_string(spec.killAfterUs) + " us");
      const std::string path = spec.cwd + "/" + kind.file;
      // Where the save replaces a file, untouched means that the old text is still there; where it
      // makes a new one, that nothing stands under the name. symlink_status does not follow links,
      // so even a dangling link would count as something there.
      const bool untouched = kind.earlier == kind.file
                                 ? support::FileText(path) == "the earlier file"
                                 : !fs::exists(fs::symlink_status(path));
      const bool isWhole = kind.whole(path);
      EXPECT_TRUE(untouched || isWhole);
      if (kind.earlier != kind.file) {
        // For the page, the earlier file has another name than the new one and must survive
        // whatever the moment of the kill.
        EXPECT_EQ(support::FileText(spec.cwd + "/" + kind.earlier), "the earlier file");
      }
      whole += isWhole;
      none += untouched;
    }
    // The counts are printed but not asserted, as timing decides them. When one of them is 0, the
    // kills all fell on one side of the save and the run says little about the moment between.
    std::cerr << kind.what << ": " << none << " killed before the save, " << whole << " after\n";
  }
}

}  // namespace

// A file-size limit (`ulimit -f`) below the file's size, with the signal it sends at its
// default disposition: every save fails as on a full disk, with the program's own failure line
// and status, and leaves nothing beside the target; Voxora goes on after a failed print.
TEST(SafeSave, ASizeLimitIsAnOrdinaryWriteFailure) {
  const std::string fonts = support::FontDir();
  // The first Enter closes the opening about box. The click is on the menu bar: 404 is 50 * 8 + 4,
  // the middle of column 50 in 8-pixel cells, and 7 is half the 14-pixel row. The quit click at 20
  // is column 2 in the same way.
  const std::string print = "key Enter\nclick left 404 7\nkey Enter\n";
  const std::string quit = "click left 20 7\n";
  const struct {
    const char* what;
    support::RunSpec spec;
    int status;
    std::string out;
    std::string err;
  } rows[] = {
      {"a font",
       {.program = "glyphgrab", .args = {"SCREEN.PNG", "OUT.FON"}, .script = kGlyphgrabScript},
       101,
       "",
       ""},
      {"pictures",
       {.program = "tilegrab",
        .args = {"SCREEN.PNG", "TILES", "10", "10"},
        .script = kTilegrabScript},
       1,
       "Fatal error\n",
       ""},
      // Status 0 at Quit after the failed print: Voxora went on.
      {"a printed page",
       {.program = "voxora", .args = {fonts}, .script = print + quit},
       0,
       "",
       "Voxora: print: PAGE0001.PNG: File too large\n"},
      {"a snapshot",
       {.program = "voxora", .args = {fonts}, .script = "key Enter\nsnapshot shot.png\n" + quit},
       74,
       "",
       "Voxora: cannot write the snapshot shot.png\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    support::RunSpec spec = row.spec;
    spec.cwd = FolderWithScreen("size-limit");
    // 1000 is far below the 29184 bytes of a font and the 29248 of a picture file, so the write
    // fails part of the way through, after some data has been accepted.
    spec.fileSizeLimit = 1000;
    // Names are enough here, without contents, because no target exists before the run: a partial
    // file or a leftover temporary would be an additional name. TreeOf sorts by name, so the two
    // lists can be compared directly.
    const auto names = [&] {
      std::vector<std::string> kept;
      for (const auto& [name, what] : TreeOf(spec.cwd)) kept.push_back(name);
      return kept;
    };
    const std::vector<std::string> before = names();
    const support::RunResult r = support::Run(spec);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_EQ(r.out, row.out);
    // Compared whole, not searched, so an additional line of error output fails the row too.
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(names(), before) << "nothing written, nothing left beside the target";
  }
}

// A file of another user's that the saver may write is replaced by a file of the saver's own,
// with the same permission bits: only root may give a file away.
TEST(SafeSave, AnotherUsersFileBecomesTheSaversOwn) {
  // Giving files to other users and starting a program as one of them both need root.
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two users takes root";
  constexpr uid_t kAnn = 61001, kBob = 61002;
  const std::string dir = FolderWithScreen("others-file");
  // The folder is Bob's, so he can create a file in it and put it in the place of Ann's.
  ASSERT_EQ(::chown(dir.c_str(), kBob, kBob), 0);
  // Mode 0666 is what lets Bob write to a file that will belong to Ann.
  Write(dir + "/OUT.FON", "Ann's font", 0666);
  ASSERT_EQ(::chown((dir + "/OUT.FON").c_str(), kAnn, kAnn), 0);
  const support::RunResult r = support::Run({.program = "glyphgrab",
                                             .args = {"SCREEN.PNG", "OUT.FON"},
                                             .script = kGlyphgrabScript,
                                             .cwd = dir,
                                             .user = kBob});
  EXPECT_EQ(r.status, 0) << r.err;
  HoldsTheNewFont(dir + "/OUT.FON");
  // The owner tells how the save was done: writing into Ann's file would have left it hers,
  // whereas a new file put in its place belongs to Bob.
  EXPECT_EQ(OwnerOf(dir + "/OUT.FON"), kBob);
  EXPECT_EQ(ModeOf(dir + "/OUT.FON"), 0666u);
}

// Two users who share a sticky folder that anyone may write, as /tmp: a link that one of them
// planted there is not followed by the other's save, which would otherwise write one of the
// saver's own files; a link of the folder's owner, or a link in any other folder, is. (That the
// saver's own link is followed the host files' test shows: these programs may be the node
// builds, which know no user but root.)
TEST(SafeSave, AStrangersLinkInASharedStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two users takes root";
  constexpr uid_t kAnn = 61001, kBob = 61002;
  const std::string kNotes = "the saver's notes";
  const std::string fonts = support::FontDir();
  // A link is refused when three things hold together: the folder is sticky, anyone may write to
  // it, and the link belongs neither to the saver nor to the folder's owner. The third row shows
  // that owning the folder does not help the saver, and the last two each take away one of the
  // folder's conditions (0777 is not sticky, 01755 is not open to all), after which Ann's link is
  // followed.
  const struct {
    const char* what;
    uid_t saver;
    unsigned folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } rows[] = {
      {"Ann's link in root's shared folder, Bob saves", kBob, 01777, 0, kAnn, false},
      {"Bob's link in root's shared folder, Ann saves", kAnn, 01777, 0, kBob, false},
      {"Ann's link in Bob's own shared folder, Bob saves", kBob, 01777, kBob, kAnn, false},
      {"root's link in root's shared folder", kBob, 01777, 0, 0, true},
      {"Ann's link in Ann's shared folder, Bob saves", kBob, 01777, kAnn, kAnn, true},
      {"Ann's link in a folder anyone may write, not sticky", kBob, 0777, 0, kAnn, true},
      {"Ann's link in a sticky folder only root may write", kBob, 01755, 0, kAnn, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string dir = FolderWithScreen("shared-link");
    const std::string notes = dir + "/home/notes.txt";
    Write(notes, kNotes, 0644);
    ASSERT_EQ(::chown((dir + "/home").c_str(), row.saver, row.saver), 0);
    // The notes and their folder belong to the saver, who could therefore write to them directly.
    // A refusal can then only come from the link, not from the permissions of its target.
    ASSERT_EQ(::chown(notes.c_str(), row.saver, row.saver), 0);
    fs::create_directory(dir + "/shared");
    ASSERT_EQ(::chown((dir + "/shared").c_str(), row.folderOwner, row.folderOwner), 0);
    // Set explicitly, because the mode that create_directory gives depends on the umask and would
    // lack the sticky bit.
    ASSERT_EQ(::chmod((dir + "/shared").c_str(), row.folderMode), 0);
    for (const char* name : {"OUT.FON", "shot.png"}) {
      const std::string link = dir + "/shared/" + name;
      fs::create_symlink(notes, link);
      // lchown changes the link itself. chown would follow it and give the notes away, leaving the
      // link with its old owner.
      ASSERT_EQ(::lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
    }
    // A font saved through the link, and when that was refused a snapshot too (once the font is
    // in the notes a refusal would show nothing).
    const support::RunResult saved = support::Run({.program = "glyphgrab",
                                                   .args = {"SCREEN.PNG", "shared/OUT.FON"},
                                                   .script = kGlyphgrabScript,
                                                   .cwd = dir,
                                                   .user = row.saver});
    // Followed means written through: the font replaces the text of the notes, while the link
    // stays in the shared folder.
    if (row.followed) {
      EXPECT_EQ(saved.status, 0) << saved.err;
      HoldsTheNewFont(notes);
    } else {
      EXPECT_EQ(saved.status, 1) << saved.err;
      EXPECT_EQ(saved.out, "Fatal Error\n");
      // The failure status is not enough by itself; the notes must also be intact, since a program
      // could write first and fail afterwards.
      EXPECT_EQ(support::FileText(notes), kNotes);
      const support::RunResult shot =
          support::Run({.program = "voxora",
                        .args = {fonts},
                        .script = "key Enter\nsnapshot shared/shot.png\n",
                        .cwd = dir,
                        .user = row.saver});
      EXPECT_EQ(shot.status, 74);
      EXPECT_EQ(shot.err, "Voxora: cannot write the snapshot shared/shot.png\n");
      EXPECT_EQ(support::FileText(notes), kNotes);
    }
    // Neither folder may hold a leftover temporary, whether the save went through or was refused,
    // and both planted names must still be there.
    EXPECT_EQ(support::FileNames(dir + "/home"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(support::FileNames(dir + "/shared"),
              (std::vector<std::string>{"OUT.FON", "shot.png"}));
    // Holds in both outcomes: a refused save leaves the saver's file alone, and one that was
    // followed leaves a file that is the saver's as well.
    EXPECT_EQ(OwnerOf(notes), row.saver);
  }
}
