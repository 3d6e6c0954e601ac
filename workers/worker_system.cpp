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
  const auto exists = [](const auto& AWorker) { return AWorker != nullptr; };
  if (FData || std::ranges::any_of(FWriters, exists) || std::ranges::any_of(FReaders, exists)) {
    throw std::logic_error("CreateWorkers called while the workers exist");
  }
  FStopReported = {};
  FData = std::make_unique<TSharedData>();
  for (std::int32_t i = 0; i < kReaderCount; ++i) {
    FReaders[static_cast<std::size_t>(i)] =
        StartNamed(ReaderName(i), [this, i] { return FFactory.MakeReader(*this, i); });
  }
  for (std::int32_t i = 0; i < FFactory.Writers(); ++i) {
    FWriters[static_cast<std::size_t>(i)] =
        StartNamed(WriterName(i), [this, i] { return FFactory.MakeWriter(*this, i); });
  }
}

void TWorkerSystem::DestroyWorkers() {
  for (std::size_t i = FWriters.size(); i-- > 0;) {
    StopAndFree(FWriters[i]);
  }
  for (auto& reader : FReaders) {
    StopAndFree(reader);
  }
  // Last: every worker that could still ask the store for a token has ended.
  FData.reset();
}

void TWorkerSystem::WakeWriter() const {
  if (!FWriters.front()) {
    throw std::logic_error("The writer thread was not created");
  }
  for (const auto& writer : FWriters) {
    if (writer) {
      writer->WakeUp();
    }
  }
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
  for (std::size_t i = 0; i < FWriters.size(); ++i) {
    take(FWriters[i].get(), FStopReported[FReaders.size() + i]);
  }
  return reports;
}

TReaderThread* TWorkerSystem::GetReader(std::int32_t AIndex) const {
  return FReaders.at(static_cast<std::size_t>(AIndex)).get();
}

}  // namespace rwdemo
