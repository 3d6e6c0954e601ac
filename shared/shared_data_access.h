// ISharedDataAccess: what an access token offers.
//
// Holding a token holds the store's lock: read access for a token from
// GetRead, write access for one from GetWrite. Both kinds offer the same three
// operations; valid indices run from 0 up to, not including, GetCount().
#pragma once

#include <cstdint>

namespace rwdemo {

class ISharedDataAccess {
 public:
  ISharedDataAccess(const ISharedDataAccess&) = delete;
  ISharedDataAccess& operator=(const ISharedDataAccess&) = delete;
  ISharedDataAccess(ISharedDataAccess&&) = delete;
  ISharedDataAccess& operator=(ISharedDataAccess&&) = delete;

  // The value at AIndex, exactly as stored. Throws std::out_of_range for an
  // index outside 0 to GetCount() - 1.
  [[nodiscard]] virtual double GetValue(std::int32_t AIndex) const = 0;

  // Stores AValue at AIndex. Throws std::out_of_range for a bad index and
  // std::logic_error through a read token; a refused call changes nothing.
  virtual void SetValue(std::int32_t AIndex, double AValue) = 0;

  // The number of values: always 10000.
  [[nodiscard]] virtual std::int32_t GetCount() const = 0;

 protected:
  ISharedDataAccess() = default;
  // Tokens end with their handle, never through this interface.
  ~ISharedDataAccess() = default;
};

}  // namespace rwdemo
