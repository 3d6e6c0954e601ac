// Refused: a write through read access, which would race with the other
// readers.
#include "shared/shared_data.h"

namespace rwdemo {

void WriteThroughAReadToken(TSharedData& AStore) {
  TReadToken token(AStore);
  token.SetValue(0, 1.0);
}

}  // namespace rwdemo
