// THeldWriterPass: a writer's pass inside a lab, held at the program's lock
// by a reader's token until Release, so that a change of the lab's lock
// waits for as long as the test wants, and no longer.
#pragma once

#include <optional>
#include <thread>

#include "experiment/lab.h"
#include "shared/shared_data.h"

namespace rwdemo::test {

class THeldWriterPass {
 public:
  // Returns with the pass on its way in; ALab runs the program's lock.
  // ALab.OpenAskTime(kFirstWriterLane) turns non-negative once the pass is
  // inside the lab, waiting for the lock.
  explicit THeldWriterPass(TLab& ALab) : FWriter([this, &ALab] { ALab.WriterPass(0, FStore); }) {}
  THeldWriterPass(const THeldWriterPass&) = delete;
  THeldWriterPass& operator=(const THeldWriterPass&) = delete;
  THeldWriterPass(THeldWriterPass&&) = delete;
  THeldWriterPass& operator=(THeldWriterPass&&) = delete;
  ~THeldWriterPass() { Release(); }

  // Lets the pass in and waits for it to leave.
  void Release() {
    FReader.reset();
    if (FWriter.joinable()) {
      FWriter.join();
    }
  }

 private:
  TSharedData FStore;
  std::optional<TReadToken> FReader{std::in_place, FStore};
  std::thread FWriter;
};

}  // namespace rwdemo::test
