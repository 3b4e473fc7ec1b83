// The fuzz targets' shared virtual PC.
#include "fuzz/fuzz_pc.h"

#include <cstdio>
#include <cstdlib>

// Wires the virtual devices and a command recorder into one Program; a broken invariant aborts,
// which the fuzzer reports as a crash.
Status CommandLog::runCommand(const Text& line) {
  lines.emplace_back(line.c_str());
  return Status();
}

// `program` is declared last, so the members handed to it are built before it and destroyed after
// it.
FuzzPc::FuzzPc()
    : program(std::make_unique<Program>(Platform{console, commands, mouse, machine, files},
                                        menuTable)) {}

std::string bytesOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}
