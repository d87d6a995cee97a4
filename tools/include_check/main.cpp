// include_check RULES ROOT STAMP: checks every source file under ROOT against the table RULES;
// each breach is a line on standard error and the status 1, otherwise STAMP is touched.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/include_check/include_check.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: include_check RULES ROOT STAMP\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto rules = include_check::ParseRules(text.str(), error);
  if (!in || !rules) {
    std::fprintf(stderr, "include_check: %s: %s\n", argv[1], in ? error.c_str() : "cannot read");
    return 2;
  }
  const std::vector<std::string> breaches =
      include_check::Check(*rules, argv[2], include_check::SourceFiles(argv[2]));
  for (const std::string& b : breaches) std::fprintf(stderr, "%s\n", b.c_str());
  if (!breaches.empty()) {
    std::fprintf(stderr, "include_check: %zu breach(es) of the include table %s\n", breaches.size(),
                 argv[1]);
    return 1;
  }
  std::ofstream(argv[3]).put('\n');
  return 0;
}
