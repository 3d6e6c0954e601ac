// Refused: a call through a handle whose token has been reset.
#include "shared/shared_data.h"

namespace rwdemo {

double ReadAfterReset(TSharedData& AStore) {
  TReadToken token;
  AStore.GetRead(token);
  token.reset();
  return token.GetValue(0);
}

}  // namespace rwdemo
