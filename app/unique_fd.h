// TUniqueFd: owns one file descriptor (or none, when given -1) and closes it
// when it goes.
#pragma once

#include <unistd.h>

namespace rwdemo {

class TUniqueFd {
 public:
  explicit TUniqueFd(int AFd) noexcept : FFd(AFd) {}
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;
  TUniqueFd(TUniqueFd&&) = delete;
  TUniqueFd& operator=(TUniqueFd&&) = delete;
  ~TUniqueFd() {
    if (FFd >= 0) {
      ::close(FFd);
    }
  }

  [[nodiscard]] int Get() const noexcept { return FFd; }

 private:
  const int FFd;
};

}  // namespace rwdemo
