// main() of every program in the page: the settings the page put into the environment from its
// URL, the machine with the web front end, the run, and its end handed back to the page.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "frontend/headless.h"
#include "frontend/launch.h"
#include "frontend/record.h"
#include "machine/exit_status.h"
#include "machine/start.h"
#include "web/web_frontend.h"
#include "web/web_keys.h"

extern "C" {
void web_js_end(int status);
void web_js_recording(const char* text, int final);
void web_js_wake();
}

namespace pc {

namespace {

// Where the page puts the script it fetched; PC_SCRIPT keeps the address it was given.
constexpr const char* kScriptFile = "/web/script.txt";
constexpr const char* kRecordFile = "/web/session.txt";

std::string RecordedText() {
  std::ifstream in(kRecordFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PageChoice final : public FrontendChoice {
 public:
  int Prepare(const Program& program, const Settings& settings, std::string&) override {
    const char* fast = std::getenv("WEB_FAST");
    options_.fast = fast != nullptr && std::string(fast) == "1";
    if (!settings.script.empty()) {
      Script commands;
      if (!LoadScript(program.name, kScriptFile, settings.script, commands)) {
        return kExitBadSetting;
      }
      options_.script = std::move(commands);
    }
    // The input is always recorded, a replay's as the person's after it, so the recording holds
    // the whole session; its first line is what the page says of the program and its settings.
    const char* heading = std::getenv("WEB_SESSION");
    std::string unrecorded;
    record_ = Recorder::Create(program.name, kRecordFile, unrecorded,
                               heading != nullptr ? heading : program.name);
    options_.record = record_.get();
    return 0;
  }

  // The front end has finished the recording: the page keeps it for its control.
  void HandOverRecording() {
    record_.reset();
    const std::string text = RecordedText();
    if (!text.empty()) web_js_recording(text.c_str(), 1);
  }

  std::unique_ptr<Frontend> Make(Console& c) override {
    return std::make_unique<WebFrontend>(c, std::move(options_));
  }

  InputListener* Listener() override { return record_.get(); }

 private:
  WebOptions options_;
  std::unique_ptr<Recorder> record_;
};

}  // namespace

// While a replay runs, the viewer's hand does not reach the program.
WebFrontend* LiveFrontend() {
  WebFrontend* f = WebFrontend::Active();
  return f != nullptr && !f->Replaying() ? f : nullptr;
}

int RunProgram(int argc, char** argv, const Program& program, void (*body)()) {
  PageChoice choice;
  const int status = StartProgram(argc, argv, program, body, choice);
  choice.HandOverRecording();
  std::fflush(stdout);
  std::fflush(stderr);
  web_js_end(status);
  // A return from main after a suspension loses its value in this emscripten: the status ends
  // the run itself.
  emscripten_force_exit(status);
  return status;
}

}  // namespace pc

// The page's input.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_pointer(int x, int y) {
  if (auto* f = pc::LiveFrontend()) f->console().QueueMove(x, y);
  web_js_wake();
}

EMSCRIPTEN_KEEPALIVE void web_buttons(int state) {
  if (auto* f = pc::LiveFrontend()) f->console().QueueButtons(uint16_t(state));
  web_js_wake();
}

// A key event: its key value and modifiers; F10 and F12 belong to the window. True when the
// key was taken (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, int shift, int ctrl, int alt) {
  auto* f = pc::WebFrontend::Active();
  if (f == nullptr) return 0;
  const std::string_view k(key);
  if (k == "F10" || k == "F12") {
    f->WindowKey(k == "F10" ? 10 : 12);
    web_js_wake();
    return 1;
  }
  const auto pcKey = pc::PcKeyForDomKey(k, shift != 0, ctrl != 0, alt != 0);
  if (!pcKey) return 0;
  // Taken, so the browser does not act on it either, but not given to a replay.
  if (f->Replaying()) return 1;
  f->console().QueueKey(*pcKey);
  web_js_wake();
  return 1;
}

// The recording control: the whole session so far, as a script, handed to the page.
EMSCRIPTEN_KEEPALIVE int web_record() {
  auto* f = pc::WebFrontend::Active();
  if (f == nullptr) return 0;
  const std::string text = pc::RecordedText() + f->RecordingTail();
  web_js_recording(text.c_str(), 0);
  return 1;
}

// The "take over" of the page's status: the replay stops, the program is the person's.
EMSCRIPTEN_KEEPALIVE void web_take_over() {
  if (auto* f = pc::WebFrontend::Active()) f->TakeOver();
  web_js_wake();
}

}  // extern "C"
