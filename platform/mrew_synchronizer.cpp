#include "platform/mrew_synchronizer.h"

namespace rwdemo {

// The one instance the program uses; its slow paths are compiled here only.
template class TBasicMultiReadExclusiveWriteSynchronizer<TStdSync>;

}  // namespace rwdemo
