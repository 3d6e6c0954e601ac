// Refused: a look at the store's values after the token's scope has ended,
// when its lock is no longer held.
#include "shared/shared_data.h"
#include "tests/shared_data_test_peer.h"

namespace rwdemo {

double ReadAfterTheScope(TSharedData& AStore) {
  {
    const TReadToken token(AStore);
    static_cast<void>(token.GetValue(0));
  }
  return TSharedDataTestPeer::Value(AStore, 0);
}

}  // namespace rwdemo
