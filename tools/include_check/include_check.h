// The check of what each layer of the tree may include: every source file belongs to one layer
// of the rules' table, and each of its includes names a header of a layer it may see (or of a
// library its layer may use). No two units depend on each other round a circle.
#pragma once

#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace include_check {

struct Layer {
  std::string name;
  std::regex files;            // paths from the root that belong to the layer
  std::set<std::string> sees;  // the layers whose headers it may include, "*" for all
};

struct Library {
  std::string name;
  std::regex headers;           // the names in <...> that are the library's
  std::set<std::string> users;  // the layers that may include them
};

struct Rules {
  std::vector<Layer> layers;  // a file belongs to the first layer whose pattern it matches
  std::vector<Library> libraries;
};

// Reads the table: one row a line, "layer NAME REGEX SEES..." or "library NAME REGEX USERS...";
// "#" starts a comment. Nothing, with `error` set ("line N: ..."), for a bad row.
std::optional<Rules> ParseRules(std::string_view text, std::string& error);

// The layer of a path from the root; null when no row takes it.
const Layer* LayerOf(const Rules& rules, const std::string& path);

// Every breach among `files` (paths from `root`), each as "path:line: what is wrong", and
// every circle of units (a unit is a header and its source file) whose sources include each
// other's headers.
std::vector<std::string> Check(const Rules& rules, const std::filesystem::path& root,
                               const std::vector<std::string>& files);

// The sources of the tree under `root` (.h and .cpp), build folders, hidden folders and
// node_modules left out, as sorted paths from the root.
std::vector<std::string> SourceFiles(const std::filesystem::path& root);

}  // namespace include_check
