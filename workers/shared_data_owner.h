// TSharedDataOwner: the object that owns the shared store.
//
// Workers keep a reference to their owner and reach the store through it on
// every pass. The owner creates the store before its first worker and frees it
// after its last worker has ended, and does not replace it in between, so the
// workers read FData without a lock.
#pragma once

#include <memory>
#include <stdexcept>

#include "shared/shared_data.h"

namespace rwdemo {

class TSharedDataOwner {
 public:
  TSharedDataOwner() = default;
  TSharedDataOwner(const TSharedDataOwner&) = delete;
  TSharedDataOwner& operator=(const TSharedDataOwner&) = delete;
  TSharedDataOwner(TSharedDataOwner&&) = delete;
  TSharedDataOwner& operator=(TSharedDataOwner&&) = delete;

  // The store. Throws std::logic_error when there is none.
  [[nodiscard]] TSharedData& GetSharedData() const {
    if (!FData) {
      throw std::logic_error("the shared store does not exist");
    }
    return *FData;
  }

 protected:
  ~TSharedDataOwner() = default;

  std::unique_ptr<TSharedData> FData;
};

}  // namespace rwdemo
