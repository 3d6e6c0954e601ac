// Refused: the writer's fill under read access.
#include "shared/shared_data.h"
#include "workers/passes.h"

namespace rwdemo {

void FillUnderReadAccess(TSharedData& AStore) {
  TReadToken token(AStore);
  FillPass(token);
}

}  // namespace rwdemo
