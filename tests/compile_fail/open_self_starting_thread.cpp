// Refused: a thread class that starts its body from its constructor but can
// still be derived from.
#include "platform/thread.h"

namespace rwdemo {

class TOpenThread : public TThread {
 public:
  TOpenThread() : TThread("Open") { Start(this); }
  TOpenThread(const TOpenThread&) = delete;
  TOpenThread& operator=(const TOpenThread&) = delete;
  TOpenThread(TOpenThread&&) = delete;
  TOpenThread& operator=(TOpenThread&&) = delete;
  ~TOpenThread() override { Stop(); }

 private:
  void Execute() override {}
};

}  // namespace rwdemo
