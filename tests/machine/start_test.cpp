// The start-up every launcher shares: the settings and the files they name are checked before
// the launcher's front end is prepared, and the run goes through the front end it made.
#include "machine/start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "machine/dos.h"
#include "machine/exit_status.h"

namespace {

// Clear removes these and nothing else: a variable missing from the list keeps the value the test
// process inherited.
constexpr const char* kVariables[] = {"PC_DISPLAY", "PC_KERNEL",    "PC_MOUSE",
                                      "PC_HEAP_KB", "PC_PRINT_DIR", "PC_SCRIPT",
                                      "PC_SCALE",   "PC_LOG",       "PC_RECORD"};

// The constructor drops what the test process inherited and the destructor what the test set, so a
// test that an assertion ends early still leaves no setting to the next one.
struct CleanEnvironment {
  CleanEnvironment() { Clear(); }
  ~CleanEnvironment() { Clear(); }
  static void Clear() {
    for (const char* v : kVariables) ::unsetenv(v);
  }
};

// A front end whose delays end the run, as a closed window does.
class EndingFrontend : public pc::Frontend {
 public:
  void Look(pc::Console&) override {}
  // The length of the delay goes into the text, so a test can tell that this very call ended the
  // run: Delay(7) gives "gone after 7 ms".
  void Delay(pc::Console&, uint32_t ms) override {
    throw pc::MachineOff{pc::kExitCannotWrite, "gone after " + std::to_string(ms) + " ms"};
  }
  void Sound(pc::Console&, uint16_t) override {}
  void NoSound(pc::Console&) override {}
  void GraphicsMode(pc::Console&, bool) override {}
};

// Only the call of Start matters here. The flag is never set back, so each run that checks it
// needs a listener of its own.
class HearingListener : public pc::InputListener {
 public:
  void Start(uint64_t) override { started = true; }
  void Moved(int, int) override {}
  void Buttons(uint64_t, int, int, uint16_t, uint16_t) override {}
  void Typed(uint64_t, pc::Key) override {}
  void Flush(uint64_t) override {}
  bool started = false;
};

// The test sets `status` and `refusal` before the run, and Prepare hands them back; with status 0
// the run goes on to Make. The counters show how far the start-up came.
struct ScriptedChoice : pc::FrontendChoice {
  int Prepare(const pc::Program&, const pc::Settings& settings, std::string& error) override {
    ++prepared;
    displayType = settings.displayType;
    error = refusal;
    return status;
  }
  std::unique_ptr<pc::Frontend> Make(pc::Console& c) override {
    ++made;
    // Read from the console while the front end is being made, so the program's title must be in
    // place by then.
    programName = c.ProgramName();
    return std::make_unique<EndingFrontend>();
  }
  // The listener is a member, so the choice must outlive the run; the tests read `started` from it
  // afterwards.
  pc::InputListener* Listener() override { return &listener; }

  int status = 0;
  std::string refusal;
  int prepared = 0, made = 0, displayType = 0;
  std::string programName;
  HearingListener listener;
};

// Body takes no arguments, so its runs are counted in a global. A test that checks the count sets
// it to 0 first.
int g_bodyRuns = 0;

void Body() {
  ++g_bodyRuns;
  // With "wait" the front end throws out of this delay, so the look and the Halt below are not
  // reached and the status is not 5.
  if (dos::ParamStr(1) == "wait") dos::Delay(7);
  dos::KeyPressed();  // a look, which the listener hears as the program's first
  dos::Halt(5);
}

// argv holds pointers to writable characters, so the name and the argument are copied into locals
// that live until StartProgram returns. The argument is what Body sees as ParamStr(1).
int Start(ScriptedChoice& choice, const char* arg = "halt") {
  char name[] = "probe";
  std::string argument = arg;
  char* argv[] = {name, argument.data(), nullptr};
  return pc::StartProgram(2, argv, {"Probe", pc::Edition::Utility}, Body, choice);
}

TEST(Start, ABadSettingOrFileIsRefusedBeforeTheFrontEndIsPrepared) {
  CleanEnvironment env;
  const std::string missing =
      (std::filesystem::path(testing::TempDir()) / "no-such-folder").string();
  const struct {
    const char* variable;
    std::string value;
    std::string line;
  } rows[] = {
      {"PC_DISPLAY", "7", "Probe: PC_DISPLAY must be a display type from 1 to 4, not '7'\n"},
      {"PC_PRINT_DIR", missing, "Probe: PC_PRINT_DIR: " + missing + " is not a folder\n"},
      {"PC_LOG", missing + "/log", "Probe: PC_LOG: cannot write " + missing + "/log\n"},
  };
  for (const auto& row : rows) {
    // Without this the variable of the row before would still be set, and its refusal could come
    // first.
    CleanEnvironment::Clear();
    ::setenv(row.variable, row.value.c_str(), 1);
    ScriptedChoice choice;
    g_bodyRuns = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(choice), pc::kExitBadSetting) << row.variable;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.line);
    // The three zeros fix the order: the refusal comes before Prepare, Make and the program's
    // body.
    EXPECT_EQ(choice.prepared, 0) << row.variable;
    EXPECT_EQ(choice.made, 0) << row.variable;
    EXPECT_EQ(g_bodyRuns, 0) << row.variable;
  }
}

TEST(Start, AFrontEndThatRefusesEndsTheRunWithItsStatusAndLine) {
  CleanEnvironment env;
  ::setenv("PC_DISPLAY", "2", 1);
  ScriptedChoice choice;
  choice.status = pc::kExitNoDisplay;
  choice.refusal = "no window today";
  g_bodyRuns = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start(choice), pc::kExitNoDisplay);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Probe: no window today\n");
  EXPECT_EQ(choice.prepared, 1);
  EXPECT_EQ(choice.displayType, 2) << "the front end is prepared with the settings read";
  EXPECT_EQ(choice.made, 0);
  EXPECT_EQ(g_bodyRuns, 0);
}

TEST(Start, TheRunGoesThroughTheFrontEndAndTheListenerTheChoiceMade) {
  CleanEnvironment env;
  ScriptedChoice choice;
  g_bodyRuns = 0;
  EXPECT_EQ(Start(choice), 5);
  EXPECT_EQ(choice.prepared, 1);
  EXPECT_EQ(choice.made, 1);
  EXPECT_EQ(choice.programName, "Probe");
  EXPECT_EQ(g_bodyRuns, 1);
  EXPECT_TRUE(choice.listener.started) << "the listener hears the program's first look";

  // The front end switches the machine off in a delay: its status and line end the run.
  ScriptedChoice ending;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start(ending, "wait"), pc::kExitCannotWrite);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Probe: gone after 7 ms\n");
}

}  // namespace
