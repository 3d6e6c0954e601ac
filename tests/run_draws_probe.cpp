// Prints the first draws of a run, seeded as the program seeds itself, so
// that two runs can be compared from outside.
#include <cstdio>

#include "platform/random.h"
#include "workers/worker_constants.h"

int main() {
  rwdemo::Randomize();
  for (int i = 0; i < 8; ++i) {
    std::printf("%d\n", rwdemo::RandomRange(rwdemo::kLowestValue, rwdemo::kValueLimit));
  }
  return 0;
}
