// Refused: a function that takes a handle and writes through it without
// requiring it held, so no caller is checked for a live token.
#include <cstdint>

#include "shared/shared_data.h"

namespace rwdemo {

void StoreOne(TWriteToken& AToken, std::int32_t AIndex) { AToken.SetValue(AIndex, 1.0); }

}  // namespace rwdemo
