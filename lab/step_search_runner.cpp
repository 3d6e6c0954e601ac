/*
 * Runs one search at a time on its own thread and turns what it reports into signals on the GUI
 * thread. Each call the search queues carries the generation it was started under. Stop joins the
 * thread and then raises the number, so calls still waiting in the event queue no longer match and
 * are dropped.
 */
#include "lab/step_search_runner.h"

#include <system_error>
#include <utility>

namespace rwdemo {

void TStepSearchRunner::Start(const TSearchOptions& AOptions) {
  Stop();
  const std::uint64_t generation = ++FGeneration;
  // Runs on the GUI thread, from a queued call: drops what a stopped search
  // left behind.
  const auto deliver = [this, generation](auto AWhat) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, what = std::move(AWhat)] {
          if (generation == FGeneration) {
            what();
          }
        },
        Qt::QueuedConnection);
  };
  try {
    FThread = std::jthread([this, AOptions, deliver](std::stop_token AStop) {
      try {
        const TSearchResult result = SearchSchedules(
            AOptions, std::move(AStop),
            [&](std::uint64_t AStates) { deliver([this, AStates] { emit progressed(AStates); }); });
        deliver([this, AOptions, result] { emit finished(AOptions, result); });
      } catch (const std::system_error& error) {
        // The text is copied into a QString now, since the exception is gone when the queued call
        // runs.
        deliver([this, why = QString::fromLocal8Bit(error.what())] {
          emit failed("The search could not start a thread: " + why);
        });
      }
    });
  } catch (const std::system_error& error) {
    emit failed("The search could not start: " + QString::fromLocal8Bit(error.what()));
  }
}

void TStepSearchRunner::Stop() {
  if (FThread.joinable()) {
    FThread.request_stop();
    FThread.join();
  }
  // Whatever the joined search queued is now stale.
  ++FGeneration;
}

}  // namespace rwdemo
