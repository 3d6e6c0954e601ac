// TStepSearchRunner: "Can it be broken?" off the GUI thread. Start runs
// SearchSchedules on a thread of its own; its progress and its result come
// back to the GUI thread as queued signals. Stop requests the stop and joins,
// so once it returns nothing of that search arrives any more; the destructor
// stops too, so a window closed mid-search ends at once.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <thread>

#include "experiment/step/step_search.h"

namespace rwdemo {

class TStepSearchRunner final : public QObject {
  Q_OBJECT

 public:
  explicit TStepSearchRunner(QObject* AParent = nullptr) : QObject(AParent) {}
  TStepSearchRunner(const TStepSearchRunner&) = delete;
  TStepSearchRunner& operator=(const TStepSearchRunner&) = delete;
  TStepSearchRunner(TStepSearchRunner&&) = delete;
  TStepSearchRunner& operator=(TStepSearchRunner&&) = delete;
  ~TStepSearchRunner() override { Stop(); }

  // Stops any search still running, then starts one. AOptions' variant must
  // outlive it (the variants are static).
  void Start(const TSearchOptions& AOptions);
  void Stop();

 signals:
  void progressed(quint64 AStates);
  // A search that ran to its verdict; one stopped by Stop says nothing.
  void finished(const rwdemo::TSearchOptions& AOptions, const rwdemo::TSearchResult& AResult);
  // The search, or a thread of its runs, could not start: one line.
  void failed(const QString& AWhy);

 private:
  // Each search's number: what a stopped search queued before it was joined
  // is dropped by it.
  std::uint64_t FGeneration = 0;
  std::jthread FThread;
};

}  // namespace rwdemo
