// Refused: a second token on the same store while the first still holds its
// lock; the thread would wait for itself.
#include "shared/shared_data.h"

namespace rwdemo {

double WriteWhileReading(TSharedData& AStore) {
  const TReadToken read(AStore);
  TWriteToken write(AStore);
  write.SetValue(0, 1.0);
  return read.GetValue(0);
}

}  // namespace rwdemo
