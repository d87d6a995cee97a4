#include "frontend/window_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace pc {

namespace {

using MakeFn = Frontend* (*)(Console*, Recorder*);

// The module, found from the executable's own folder the same way in the build tree and after
// installing (PC_WINDOW_MODULE is relative to the folder of the programs).
std::string ModulePath() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return PC_WINDOW_MODULE;
  // The folder, less one of its last names for each "../" the module's path begins with.
  std::string folder(exe, std::size_t(n));
  folder.erase(folder.rfind('/'));
  std::string_view rest = PC_WINDOW_MODULE;
  while (rest.starts_with("../") && !folder.empty()) {
    folder.erase(folder.rfind('/'));
    rest.remove_prefix(3);
  }
  return folder + "/" + std::string(rest);
}

// The module stays loaded until the process ends: the window's libraries keep threads and exit
// handlers of their own.
void* Module(std::string& error) {
  static void* module = nullptr;
  if (module == nullptr) {
    const std::string path = ModulePath();
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      error = "cannot load the window front end " + path + ": " + (why ? why : "unknown error");
    }
  }
  return module;
}

template <class Fn>
Fn Entry(void* module, const char* name, std::string& error) {
  Fn fn = reinterpret_cast<Fn>(dlsym(module, name));
  if (fn == nullptr) error = std::string("the window front end has no ") + name;
  return fn;
}

}  // namespace

bool LoadWindowModule(std::string& error) {
  void* module = Module(error);
  return module != nullptr && Entry<MakeFn>(module, "pc_window_make", error) != nullptr;
}

std::unique_ptr<Frontend> LoadWindowFrontend(Console& c, Recorder* record, std::string& error) {
  void* module = Module(error);
  if (module == nullptr) return nullptr;
  const MakeFn make = Entry<MakeFn>(module, "pc_window_make", error);
  if (make == nullptr) return nullptr;
  return std::unique_ptr<Frontend>(make(&c, record));
}

}  // namespace pc
