// Refused: asking for a token into a handle that still holds one.
#include "shared/shared_data.h"

namespace rwdemo {

void ReadTwice(TSharedData& AStore) {
  TReadToken token;
  AStore.GetRead(token);
  AStore.GetRead(token);
}

}  // namespace rwdemo
