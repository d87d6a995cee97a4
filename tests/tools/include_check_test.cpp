// The include table and its check, on small trees of files written for each case: the table of
// the build refuses a wrong include in each layer, allows what the layers may see, and the check
// finds units that depend on each other round a circle.
#include "tools/include_check/include_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

// Reads the table at run time from the path that the macro PC_INCLUDE_RULES holds. A table that
// does not parse fails the calling test with the parser's message; the test still runs on, with
// empty rules, because EXPECT_TRUE does not stop it.
include_check::Rules BuildTable() {
  std::ifstream in(PC_INCLUDE_RULES);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto rules = include_check::ParseRules(text.str(), error);
  EXPECT_TRUE(rules) << error;
  return rules ? std::move(*rules) : include_check::Rules{};
}

// Writes `files` into a fresh tree (every header they name exists, empty unless given) and
// answers the check's breaches.
std::vector<std::string> CheckTree(const include_check::Rules& rules, const std::string& name,
                                   const Files& files) {
  // `name` keeps the trees of different cases apart. The path is the same in every run, so
  // whatever an interrupted run left there has to go first, or its files would be checked too.
  const fs::path root = fs::path(testing::TempDir()) / ("include_check_" + name);
  fs::remove_all(root);
  // The stream is a temporary that closes at the end of its statement, so each file is complete on
  // disk before the check reads it.
  auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  for (const auto& [path, text] : files) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const auto open = line.find('"');
      // Only quoted includes at the very start of a line count; <SDL.h> gets no file in the tree.
      if (line.starts_with("#include \"") && open != std::string::npos) {
        // For #include "app/cells.h" the quotes are at 9 and 21, so 21 - 9 - 1 = 11 characters are
        // taken from position 10.
        const std::string header = line.substr(open + 1, line.rfind('"') - open - 1);
        if (!fs::exists(root / header)) write(header, "");
      }
    }
  }
  for (const auto& [path, text] : files) write(path, text);
  auto breaches = include_check::Check(rules, root, include_check::SourceFiles(root));
  fs::remove_all(root);
  return breaches;
}

TEST(IncludeTable, RefusesAWrongIncludeInEachLayer) {
  const include_check::Rules rules = BuildTable();
  // A breach names the file and line, the including layer, the include as spelled, and in
  // parentheses the layer or library it belongs to. One folder can hold several layers:
  // machine/machine.h is machine, machine/dos.h runtime, machine/settings.h port.
  const struct {
    const char* layer;
    const char* file;
    const char* include;
    const char* breach;
  } rows[] = {
      {"a program", "app/cells.cpp", "#include \"machine/machine.h\"",
       "app/cells.cpp:1: app may not include \"machine/machine.h\" (machine)"},
      {"a program, its launcher", "app/cells.cpp", "#include \"frontend/launch.h\"",
       "app/cells.cpp:1: app may not include \"frontend/launch.h\" (launch)"},
      {"the toolkit, a library", "toolkit/menu.cpp", "#include <SDL.h>",
       "toolkit/menu.cpp:1: toolkit may not include <SDL.h> (SDL2)"},
      {"the binding", "kernel/kernel.cpp", "#include \"machine/gfx/service.h\"",
       "kernel/kernel.cpp:1: binding may not include \"machine/gfx/service.h\" (service)"},
      {"the service", "machine/gfx/text.cpp", "#include \"machine/machine.h\"",
       "machine/gfx/text.cpp:1: service may not include \"machine/machine.h\" (machine)"},
      {"the service, the run-time", "machine/gfx/images.h", "#include \"machine/dos.h\"",
       "machine/gfx/images.h:1: service may not include \"machine/dos.h\" (runtime)"},
      {"the machine", "machine/start.cpp", "#include \"frontend/headless.h\"",
       "machine/start.cpp:1: machine may not include \"frontend/headless.h\" (frontend)"},
      {"the host helpers", "machine/host/png_file.cpp", "#include \"machine/settings.h\"",
       "machine/host/png_file.cpp:1: host may not include \"machine/settings.h\" (port)"},
      {"a front end", "frontend/window.cpp", "#include \"machine/run_time.h\"",
       "frontend/window.cpp:1: frontend may not include \"machine/run_time.h\" (machine)"},
      {"the web front end", "web/web_frontend.cpp", "#include \"machine/heap.h\"",
       "web/web_frontend.cpp:1: web may not include \"machine/heap.h\" (machine)"},
      {"the web front end, a program", "web/web_frontend.cpp", "#include \"app/cells.h\"",
       "web/web_frontend.cpp:1: web may not include \"app/cells.h\" (app)"},
      {"formats", "formats/words.h", "#include \"machine/dos_types.h\"",
       "formats/words.h:1: formats may not include \"machine/dos_types.h\" (types)"},
      {"a tool", "tools/fontbuild/main.cpp", "#include \"glyphgrab/font.h\"",
       "tools/fontbuild/main.cpp:1: tools may not include \"glyphgrab/font.h\" (glyphgrab)"},
  };
  for (const auto& row : rows) {
    // Every row can reuse the name "wrong", since CheckTree clears the tree before and after use.
    const auto breaches = CheckTree(rules, "wrong", {{row.file, std::string(row.include) + "\n"}});
    // Exactly one breach, so the empty header must cause none of its own. ASSERT leaves the test
    // here, which keeps breaches[0] below from reading an empty vector.
    ASSERT_EQ(breaches.size(), 1u) << row.layer;
    EXPECT_EQ(breaches[0], row.breach) << row.layer;
  }
}

TEST(IncludeTable, AllowsWhatEachLayerSees) {
  const include_check::Rules rules = BuildTable();
  const Files files = {
      {"app/main.cpp", "#include \"app/command_loop.h\"\n#include \"frontend/launch.h\"\n"},
      {"app/cells.cpp", "#include \"machine/dos.h\"\n#include \"formats/words.h\"\n"},
      {"toolkit/menu.cpp",
       "#include \"kernel/kernel.h\"\n#include \"machine/kernel_functions.h\"\n"},
      {"machine/gfx/text.cpp",
       "#include <png.h>\n#include \"machine/memory.h\"\n#include \"machine/host/host_files.h\"\n"},
      {"machine/start.cpp", "#include \"machine/machine.h\"\n#include \"machine/gfx/service.h\"\n"},
      {"frontend/window.cpp",
       "#include <SDL.h>\n#include \"machine/console.h\"\n#include \"machine/host/png_file.h\"\n"},
      {"web/web_frontend.cpp", "#include <emscripten.h>\n#include \"frontend/headless.h\"\n"},
      {"tests/probe.cpp", "#include \"machine/machine.h\"\n#include <SDL.h>\n"},
  };
  // All files share one tree, so they must be free of circles as well. Comparing with an empty
  // list, not just testing for emptiness, prints any unexpected breach.
  EXPECT_EQ(CheckTree(rules, "allowed", files), std::vector<std::string>{});
}

TEST(IncludeCheck, FindsUnitsThatDependOnEachOtherRoundACircle) {
  const include_check::Rules rules = BuildTable();
  // Sources that use each other's headers are a circle; a header that only includes another's
  // types is none.
  const Files circle = {{"toolkit/a.cpp", "#include \"toolkit/b.h\"\n"},
                        {"toolkit/b.cpp", "#include \"toolkit/c.h\"\n"},
                        {"toolkit/c.cpp", "#include \"toolkit/a.h\"\n"},
                        {"toolkit/d.h", "#include \"toolkit/a.h\"\n"},
                        {"toolkit/a.h", "#include \"toolkit/d.h\"\n"}};
  // A unit is a source and its header under one name without extension. The sources link a to b, b
  // to c and c to a, giving one breach for all three. The headers a.h and d.h include each other,
  // yet toolkit/d is not listed.
  EXPECT_EQ(CheckTree(rules, "circle", circle),
            std::vector<std::string>{
                "units that depend on each other round a circle: toolkit/a toolkit/b toolkit/c"});
  // The same three units, but the link from c back to a is in c.h and not in a source, so no
  // circle is reported.
  const Files chain = {{"toolkit/a.cpp", "#include \"toolkit/b.h\"\n"},
                       {"toolkit/b.cpp", "#include \"toolkit/c.h\"\n"},
                       {"toolkit/c.h", "#include \"toolkit/a.h\"\n"}};
  EXPECT_EQ(CheckTree(rules, "chain", chain), std::vector<std::string>{});
}

// Builds its tree by hand: CheckTree would create app/missing.h, and the breach expected here
// would not arise.
TEST(IncludeCheck, AFileOfNoLayerAndAHeaderNotInTheTreeAreBreaches) {
  const include_check::Rules rules = BuildTable();
  const fs::path root = fs::path(testing::TempDir()) / "include_check_strays";
  fs::remove_all(root);
  fs::create_directories(root / "stray");
  fs::create_directories(root / "app");
  std::ofstream(root / "stray" / "x.cpp") << "\n";
  std::ofstream(root / "app" / "y.cpp") << "#include \"app/missing.h\"\n";
  const auto breaches = include_check::Check(rules, root, include_check::SourceFiles(root));
  fs::remove_all(root);
  // The order of the breaches is part of the expectation. The stray file's breach carries no line
  // number, as it concerns the whole file and not one include.
  EXPECT_EQ(breaches, (std::vector<std::string>{
                          "app/y.cpp:1: \"app/missing.h\" is no header of the tree's layers",
                          "stray/x.cpp: belongs to no layer of the table"}));
}

TEST(IncludeCheck, ABadRowOfTheTableIsRefused) {
  // The rows are a misspelt keyword, a layer that sees an undeclared one, and a pattern with an
  // unclosed parenthesis. The first and last messages name the line, the second only the layers.
  const struct {
    const char* text;
    const char* error;
  } rows[] = {
      {"layer a ^a/\nlayr b ^b/\n", "line 2: a row is 'layer|library NAME REGEX NAMES...'"},
      {"layer a ^a/ b\n", "layer a sees b, which is no layer"},
      {"layer a ^(a/\n", "line 1: bad pattern ^(a/"},
  };
  for (const auto& row : rows) {
    // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(include_check::ParseRules(row.text, error)) << row.text;
    EXPECT_EQ(error, row.error);
  }
}

}  // namespace
