#include "workers/worker_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "workers/worker_names.h"

namespace rwdemo {

namespace {

// Runs AStart; a thread the system cannot start is reported with the worker's
// name in front of the system's reason.
template <class TStart>
auto StartNamed(const std::string& AName, TStart AStart) {
  try {
    return AStart();
  } catch (const std::system_error& error) {
    throw std::system_error(error.code(), "Could not start " + AName);
  }
}

// The whole stop of one worker, then its end.
template <class TWorker>
void StopAndFree(std::unique_ptr<TWorker>& AWorker) {
  if (AWorker) {
    AWorker->Stop();
    AWorker.reset();
  }
}

}  // namespace

void TWorkerSystem::CreateWorkers() {
  // A second call would free the store under the running readers.
  if (FData || FWriter ||
      std::ranges::any_of(FReaders, [](const auto& AReader) { return AReader != nullptr; })) {
    throw std::logic_error("CreateWorkers called while the workers exist");
  }
  FStopReported = {};
  FData = std::make_unique<TSharedData>();
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    FReaders[static_cast<std::size_t>(i)] =
        StartNamed(ReaderName(i), [this, i] { return FFactory.MakeReader(*this, i); });
  }
  FWriter = StartNamed(std::string(kWriterName), [this] { return FFactory.MakeWriter(*this); });
}

void TWorkerSystem::DestroyWorkers() {
  StopAndFree(FWriter);
  for (auto& reader : FReaders) {
    StopAndFree(reader);
  }
  // Last: every worker that could still ask the store for a token has ended.
  FData.reset();
}

void TWorkerSystem::WakeWriter() const {
  if (!FWriter) {
    throw std::logic_error("The writer thread was not created");
  }
  FWriter->WakeUp();
}

TReaderData& TWorkerSystem::GetReaderData(std::int32_t AIndex) const {
  TReaderThread* const reader = GetReader(AIndex);
  if (reader == nullptr) {
    throw std::logic_error(ReaderName(AIndex) + " was not created");
  }
  return reader->GetData();
}

std::vector<std::string> TWorkerSystem::TakeStopReports() {
  std::vector<std::string> reports;
  const auto take = [&reports](const TThread* AWorker, bool& AReported) {
    if (AWorker != nullptr && !AReported) {
      if (auto report = AWorker->StopReport()) {
        reports.push_back(std::move(*report));
        AReported = true;
      }
    }
  };
  for (std::size_t i = 0; i < FReaders.size(); ++i) {
    take(FReaders[i].get(), FStopReported[i]);
  }
  take(FWriter.get(), FStopReported.back());
  return reports;
}

TReaderThread* TWorkerSystem::GetReader(std::int32_t AIndex) const {
  return FReaders.at(static_cast<std::size_t>(AIndex)).get();
}

}  // namespace rwdemo
