// yoxa-engine: the engine as a JSON-lines driver for tests, benchmarks and
// scripts. One request per input line, one response per output line.
#include <iostream>
#include <string>

#include "core/engine/engine.h"

int main() {
  std::ios::sync_with_stdio(false);
  nuvra::engine::Engine engine;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::cout << engine.handle(line) << '\n' << std::flush;
  }
  return 0;
}
