// loomhost: the headless host's command line.
#include <cstdio>
#include <cstring>

#include "core/host_info.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::printf("%s\n", loom::hostVersionText());
      return 0;
    }
  }
  std::printf("%s\n", loom::hostVersionText());
  return 0;
}
