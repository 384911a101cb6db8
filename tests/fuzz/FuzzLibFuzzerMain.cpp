// The libFuzzer build: a broken promise stops the fuzzer, which keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

#include "FuzzCheck.h"

namespace orv::fuzz {

void fail(const char* harness, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", harness, what.c_str());
  std::abort();
}

}  // namespace orv::fuzz
