// main() of every native program: the headless front end for a script, the window otherwise.
#include "frontend/launch.h"

#include "frontend/headless.h"
#include "frontend/record.h"
#include "frontend/window_loader.h"
#include "machine/exit_status.h"
#include "machine/start.h"

namespace pc {

namespace {

class NativeChoice final : public FrontendChoice {
 public:
  int Prepare(const Program& program, const Settings& settings, std::string& error) override {
    headless_ = !settings.script.empty();
    if (headless_) {
      return LoadScript(program.name, settings.script, settings.script, script_) ? 0
                                                                                 : kExitBadSetting;
    }
    // The recording is the window's: a headless run has its script already.
    if (!settings.recordFile.empty()) {
      record_ = Recorder::Create(program.name, settings.recordFile, error);
      if (!record_) return kExitBadSetting;
    }
    return LoadWindowModule(error) ? 0 : kExitNoDisplay;
  }

  std::unique_ptr<Frontend> Make(Console& c) override {
    if (headless_) return std::make_unique<HeadlessFrontend>(std::move(script_));
    std::string error;
    return LoadWindowFrontend(c, record_.get(), error);
  }

  InputListener* Listener() override { return record_.get(); }

 private:
  bool headless_ = false;
  Script script_;
  std::unique_ptr<Recorder> record_;
};

}  // namespace

int RunProgram(int argc, char** argv, const Program& program, void (*body)()) {
  NativeChoice choice;
  return StartProgram(argc, argv, program, body, choice);
}

}  // namespace pc
