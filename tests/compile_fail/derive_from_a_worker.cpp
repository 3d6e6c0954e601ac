// Refused: a subclass of a worker, whose body would start before the
// subclass is built and run on after its members are gone.
#include <cstdint>

#include "workers/reader_thread.h"

namespace rwdemo {

class TLoggingReader : public TReaderThread {
 public:
  TLoggingReader(TSharedDataOwner& AOwner, std::int32_t AIndex) : TReaderThread(AOwner, AIndex) {}
};

}  // namespace rwdemo
