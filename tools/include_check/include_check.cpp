/*
 * Checks the include lines of a source tree against a table of layers and libraries. ParseRules
 * turns the table's text into Rules, SourceFiles lists the files, and Check works on both: it
 * finds each file's layer, tests its includes and collects the breaches as lines of text. On the
 * way it notes which unit's source uses which other unit's header, and Circles searches these
 * edges for loops once all files are read. A breach does not stop the check, and an empty result
 * means that none was found.
 */
#include "tools/include_check/include_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace include_check {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A header and its source are one unit: "a/b.h" and "a/b.cpp" both give "a/b".
std::string UnitOf(const std::string& path) {
  return std::filesystem::path(path).replace_extension().generic_string();
}

struct Include {
  int line;
  bool quoted;
  std::string name;
};

std::vector<Include> Includes(const std::filesystem::path& file) {
  // The pattern is tied to the start of the line, so an include behind "//" does not count.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::smatch m;
    if (std::regex_search(line, m, kInclude)) found.push_back({n, m[1] == "\"", m[2]});
  }
  return found;
}

// Layers are compared by address, so both must come from the same Rules. A layer sees itself
// without being listed, and what a seen layer sees is not passed on.
bool Sees(const Layer& from, const Layer& to) {
  return &from == &to || from.sees.count("*") != 0 || from.sees.count(to.name) != 0;
}

// The units' circles: Tarjan's strongly connected components of more than one unit.
std::vector<std::vector<std::string>> Circles(
    const std::map<std::string, std::set<std::string>>& edges) {
  // `index` numbers the units in the order of their visit; `low` is the smallest number of a unit
  // still on the stack that the search has found a way back to.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> circles;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto it = edges.find(v); it != edges.end()) {
      for (const std::string& w : it->second) {
        if (!index.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          // A visited unit that has left the stack belongs to a finished component and must not
          // lower the number.
          low[v] = std::min(low[v], index[w]);
        }
      }
    }
    // Only the first visited unit of a component keeps low equal to index, and all above it on the
    // stack belongs to it. For a -> b -> a, a gets 0 and b gets 1; b's low drops to 0, so b
    // returns here and a takes both off the stack.
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.push_back(w);
    } while (w != v);
    if (component.size() > 1) {
      std::sort(component.begin(), component.end());
      circles.push_back(component);
    }
  };
  for (const auto& [v, _] : edges) {
    if (!index.count(v)) visit(v);
  }
  std::sort(circles.begin(), circles.end());
  return circles;
}

}  // namespace

std::optional<Rules> ParseRules(std::string_view text, std::string& error) {
  Rules rules;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // The rest of a line after '#' is a comment, so a pattern can hold neither '#' nor a space.
    line = line.substr(0, line.find('#'));
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    // The names may be missing: a layer without them sees only itself.
    if ((w[0] != "layer" && w[0] != "library") || w.size() < 3) {
      error = "line " + std::to_string(n) + ": a row is 'layer|library NAME REGEX NAMES...'";
      return std::nullopt;
    }
    std::regex pattern;
    try {
      pattern = std::regex(w[2]);
    } catch (const std::regex_error&) {
      error = "line " + std::to_string(n) + ": bad pattern " + w[2];
      return std::nullopt;
    }
    std::set<std::string> names(w.begin() + 3, w.end());
    if (w[0] == "layer") {
      rules.layers.push_back({w[1], pattern, names});
    } else {
      rules.libraries.push_back({w[1], pattern, names});
    }
  }
  // Done after all rows are read, so that a layer may name one that stands further down.
  for (const Layer& l : rules.layers) {
    for (const std::string& seen : l.sees) {
      const bool known = seen == "*" || std::any_of(rules.layers.begin(), rules.layers.end(),
                                                    [&](const Layer& o) { return o.name == seen; });
      if (!known) {
        error = "layer " + l.name + " sees " + seen + ", which is no layer";
        return std::nullopt;
      }
    }
  }
  return rules;
}

// The first matching row wins, so the order of the table matters. A pattern may match anywhere in
// the path unless it is anchored. The result points into `rules` and lives no longer than its
// layers.
const Layer* LayerOf(const Rules& rules, const std::string& path) {
  for (const Layer& l : rules.layers) {
    if (std::regex_search(path, l.files)) return &l;
  }
  return nullptr;
}

std::vector<std::string> Check(const Rules& rules, const std::filesystem::path& root,
                               const std::vector<std::string>& files) {
  std::vector<std::string> breaches;
  std::map<std::string, std::set<std::string>> unitEdges;
  for (const std::string& file : files) {
    const Layer* layer = LayerOf(rules, file);
    if (layer == nullptr) {
      breaches.push_back(file + ": belongs to no layer of the table");
      continue;
    }
    const bool source = std::filesystem::path(file).extension() == ".cpp";
    for (const Include& inc : Includes(root / file)) {
      const std::string at = file + ":" + std::to_string(inc.line) + ": ";
      if (!inc.quoted) {
        for (const Library& lib : rules.libraries) {
          // A header that matches no library is free for all; one that matches several must be
          // allowed by each.
          if (std::regex_search(inc.name, lib.headers) && !lib.users.count(layer->name) &&
              !lib.users.count("*")) {
            breaches.push_back(at + layer->name + " may not include <" + inc.name + "> (" +
                               lib.name + ")");
          }
        }
        continue;
      }
      // A quoted name is taken as a path from the root, not from the including file's directory.
      const Layer* target = LayerOf(rules, inc.name);
      if (target == nullptr || !std::filesystem::exists(root / inc.name)) {
        breaches.push_back(at + "\"" + inc.name + "\" is no header of the tree's layers");
        continue;
      }
      // A forbidden include is reported but still counts as an edge below, so it can also show up
      // in a circle.
      if (!Sees(*layer, *target)) {
        breaches.push_back(at + layer->name + " may not include \"" + inc.name + "\" (" +
                           target->name + ")");
      }
      // A source that uses another unit's header depends on it.
      if (source && UnitOf(inc.name) != UnitOf(file)) {
        unitEdges[UnitOf(file)].insert(UnitOf(inc.name));
      }
    }
  }
  for (const std::vector<std::string>& circle : Circles(unitEdges)) {
    std::string line = "units that depend on each other round a circle:";
    for (const std::string& unit : circle) line += " " + unit;
    breaches.push_back(line);
  }
  return breaches;
}

std::vector<std::string> SourceFiles(const std::filesystem::path& root) {
  std::vector<std::string> files;
  namespace fs = std::filesystem;
  // The root itself is not among the entries, so its own name is not tested against the skipped
  // ones.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      if (name.starts_with(".") || name.starts_with("build") || name == "node_modules") {
        // Keeps the iterator from going down into this directory, such as "build-debug" or ".git".
        it.disable_recursion_pending();
      }
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".h" || ext == ".cpp")) {
      // Relative to the root and with forward slashes, the form that Check joins to the root and
      // matches against the layer patterns.
      files.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  // Directories are read in no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace include_check
