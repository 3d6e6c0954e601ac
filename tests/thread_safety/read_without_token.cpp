// Refused: a look at the store's values with no token at all.
#include "shared/shared_data.h"
#include "tests/shared_data_test_peer.h"

namespace rwdemo {

double ReadWithoutAToken(const TSharedData& AStore) {
  return TSharedDataTestPeer::Value(AStore, 0);
}

}  // namespace rwdemo
