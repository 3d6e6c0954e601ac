#include "experiment/experiment.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "experiment/lab.h"
#include "experiment/lab_recorder.h"
#include "experiment/output_file.h"
#include "experiment/trace_file.h"
#include "platform/sleep.h"
#include "workers/worker_factory.h"
#include "workers/worker_system.h"

namespace rwdemo {

namespace {

using namespace std::chrono_literals;

// A whole run's trace is kept up to this many steps (16 bytes each); more
// are counted as dropped. A live run keeps a little, for nothing.
constexpr std::size_t kTraceCapacity = std::size_t{1} << 21U;
constexpr std::size_t kUntracedCapacity = std::size_t{1} << 12U;

// How often the run drains the workers' rings: well before one fills.
constexpr std::chrono::microseconds kDrainEvery = 10ms;

}  // namespace

int RunExperiment(const TExperimentOptions& AOptions, std::ostream& AOut, std::ostream& AErr) {
  if (const std::string refusal = SettingsRefusal(AOptions.Settings); !refusal.empty()) {
    AErr << "rwdemo: error: " << refusal << '\n';
    return 2;
  }
  if (AOptions.TracePath) {
    if (const std::string why = TryOutputFile(*AOptions.TracePath); !why.empty()) {
      AErr << "rwdemo: error: --trace=" << *AOptions.TracePath << ": cannot write: " << why << '\n';
      return 1;
    }
  }

  TLab lab(AOptions.Settings);
  TLabRecorder recorder(lab, AOptions.TracePath ? TRetention::KeepFirst : TRetention::KeepLatest,
                        AOptions.TracePath ? kTraceCapacity : kUntracedCapacity);
  const TWorkerFactory factory(lab, kMaxWriters);
  TWorkerSystem system(factory);
  TLabFigures figures;
  std::int64_t start = 0;
  std::int64_t end = 0;
  try {
    system.CreateWorkers();
    recorder.Restart();
    start = lab.Now();
    const std::int64_t due =
        start + std::chrono::duration_cast<std::chrono::nanoseconds>(AOptions.Duration).count();
    for (std::int64_t now = start; now < due; now = lab.Now()) {
      SleepFor(std::min<std::chrono::microseconds>(
          kDrainEvery,
          std::chrono::ceil<std::chrono::microseconds>(std::chrono::nanoseconds(due - now))));
      recorder.Update();
    }
    recorder.Update();
    figures = recorder.Figures();
    end = lab.Now();
    // A writer starved under the reader-first lock gets in once the readers
    // stop, and the workers can end.
    lab.Quiesce();
    system.DestroyWorkers();
    recorder.Update();
  } catch (const std::system_error& error) {
    lab.Quiesce();
    system.DestroyWorkers();
    AErr << "rwdemo: error: " << error.what() << '\n';
    return 1;
  }

  if (AOptions.Json) {
    AOut << FormatFiguresJson(AOptions, figures);
  } else {
    AOut << DescribeRun(AOptions) << '\n' << FormatFiguresTable(figures);
  }
  if (AOptions.TracePath) {
    if (const std::string error =
            SaveTrace(*AOptions.TracePath, recorder.Timeline(), AOptions.Settings, start, end);
        !error.empty()) {
      AErr << "rwdemo: error: " << error << '\n';
      return 1;
    }
  }
  if (!AOut.flush()) {
    AErr << "rwdemo: error: cannot write the figures: "
         << std::error_code(errno, std::generic_category()).message() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace rwdemo
