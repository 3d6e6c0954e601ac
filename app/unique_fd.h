// TUniqueFd: owns one file descriptor and closes it when it goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace rwdemo {

class TUniqueFd {
 public:
  TUniqueFd() = default;
  explicit TUniqueFd(int AFd) noexcept : FFd(AFd) {}
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;
  TUniqueFd(TUniqueFd&& AOther) noexcept : FFd(std::exchange(AOther.FFd, -1)) {}
  TUniqueFd& operator=(TUniqueFd&& AOther) noexcept {
    if (this != &AOther) {
      Close();
      FFd = std::exchange(AOther.FFd, -1);
    }
    return *this;
  }
  ~TUniqueFd() { Close(); }

  [[nodiscard]] int Get() const noexcept { return FFd; }

 private:
  void Close() noexcept {
    if (FFd >= 0) {
      ::close(FFd);
      FFd = -1;
    }
  }

  int FFd = -1;
};

}  // namespace rwdemo
