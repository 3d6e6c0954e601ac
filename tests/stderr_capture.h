// TStderrCapture: what the process writes to stderr (fd 2) while it lives,
// for tests of the lines the program reports there.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace rwdemo::test {

class TStderrCapture {
 public:
  TStderrCapture() : FFile(std::tmpfile()), FSaved(dup(STDERR_FILENO)) {
    if (FFile == nullptr || FSaved < 0) {
      throw std::runtime_error("cannot capture stderr");
    }
    std::fflush(stderr);
    dup2(fileno(FFile), STDERR_FILENO);
  }
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;
  TStderrCapture(TStderrCapture&&) = delete;
  TStderrCapture& operator=(TStderrCapture&&) = delete;
  ~TStderrCapture() {
    Restore();
    std::fclose(FFile);
  }

  // Stops capturing and returns everything written since the start. Call it
  // only once every thread that may write has been joined.
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(FFile);
    for (int c = std::fgetc(FFile); c != EOF; c = std::fgetc(FFile)) {
      text.push_back(static_cast<char>(c));
    }
    return text;
  }

 private:
  void Restore() {
    if (FSaved >= 0) {
      std::fflush(stderr);
      dup2(FSaved, STDERR_FILENO);
      close(FSaved);
      FSaved = -1;
    }
  }

  std::FILE* FFile;
  int FSaved;
};

}  // namespace rwdemo::test
