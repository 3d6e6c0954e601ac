// rwdemo: ten reader threads sample a shared store while one writer, woken by
// "Randomize", refills it; the window shows one reader's samples per second.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <variant>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/form1_with_lab.h"
#include "app/process_start.h"
#include "app/signal_closer.h"
#include "app/signal_end.h"
#include "app/toolkit.h"
#include "experiment/experiment.h"
#include "experiment/lab.h"
#include "experiment/output_file.h"
#include "experiment/step/step_command.h"
#include "experiment/trace_file.h"
#include "lab/step_window.h"
#include "platform/excerpt.h"
#include "platform/files.h"
#include "platform/random.h"
#include "workers/worker_factory.h"

namespace {

// The address space each mode's start needs.
struct TAddressSpaceNeed {
  std::uint64_t operator()(const rwdemo::TWindowMode& /*AMode*/) const {
    return rwdemo::kWindowAddressSpaceMiB;
  }
  std::uint64_t operator()(const rwdemo::TLabMode& /*AMode*/) const {
    return rwdemo::kLabAddressSpaceMiB;
  }
  std::uint64_t operator()(const rwdemo::TExperimentOptions& /*AMode*/) const {
    return rwdemo::kExperimentAddressSpaceMiB;
  }
  std::uint64_t operator()(const rwdemo::TStepMode& /*AMode*/) const {
    return rwdemo::kStepAddressSpaceMiB;
  }
  std::uint64_t operator()(const rwdemo::TSearchCommand& /*AMode*/) const {
    return rwdemo::kSearchAddressSpaceMiB;
  }
  std::uint64_t operator()(const rwdemo::TReplayCommand& /*AMode*/) const {
    return rwdemo::kSearchAddressSpaceMiB;
  }
};

// The command line's answer: the help or the version on stdout, a refusal
// on stderr. A help that cannot be written says so, with status 1.
int Answer(const rwdemo::TCommandLineAnswer& AAnswer) {
  if (AAnswer.Status != EXIT_SUCCESS) {
    std::fputs(AAnswer.Text.c_str(), stderr);
    return AAnswer.Status;
  }
  errno = 0;
  if (std::fputs(AAnswer.Text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) {
    return EXIT_SUCCESS;
  }
  std::fprintf(stderr, "rwdemo: error: cannot write to standard output: %s\n",
               std::generic_category().message(errno).c_str());
  return EXIT_FAILURE;
}

// The file, of those the mode writes, that is the very file of standard
// output, where the mode also prints: its option's name and value, or none.
std::optional<std::string> OutputOnStdout(const rwdemo::TMode& AMode) {
  const std::optional<std::string>* file = nullptr;
  const char* option = "";
  if (const auto* experiment = std::get_if<rwdemo::TExperimentOptions>(&AMode)) {
    file = &experiment->TracePath;
    option = "--trace=";
  } else if (const auto* search = std::get_if<rwdemo::TSearchCommand>(&AMode)) {
    file = &search->ScheduleOut;
    option = "--schedule-out=";
  }
  if (file != nullptr && file->has_value() && rwdemo::IsStandardOutput(**file)) {
    return option + rwdemo::Excerpt(**file);
  }
  return std::nullopt;
}

// A mode without a window: it prints on stdout, and a close signal ends it
// at once.
template <typename TRun>
int RunWithoutWindow(TRun ARun) {
  const rwdemo::TSignalEnd signalEnd;
  return ARun();
}

}  // namespace

int main(int argc, char* argv[]) try {
  // Before anything is written: a dead pipe or a size limit fails a write.
  rwdemo::IgnoreWriteSignals();
  const auto parsed =
      rwdemo::ParseCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
  // Answered before anything is checked or set up: no display needed.
  if (const auto* answer = std::get_if<rwdemo::TCommandLineAnswer>(&parsed)) {
    return Answer(*answer);
  }
  const auto& mode = std::get<rwdemo::TMode>(parsed);
  // Two outputs in one file would mix: refused before any work.
  if (const std::optional<std::string> both = OutputOnStdout(mode)) {
    std::fprintf(stderr, "rwdemo: error: %s: the same file as standard output; the two would mix\n",
                 both->c_str());
    return 2;
  }
  if (const std::string problem = rwdemo::SetUpProcess(std::visit(TAddressSpaceNeed{}, mode));
      !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return EXIT_FAILURE;
  }
  // The lab without a window: figures on stdout, no display needed.
  if (const auto* experiment = std::get_if<rwdemo::TExperimentOptions>(&mode)) {
    return RunWithoutWindow(
        [&] { return rwdemo::RunExperiment(*experiment, std::cout, std::cerr); });
  }
  // The step mode without a window: a verdict on stdout.
  if (const auto* search = std::get_if<rwdemo::TSearchCommand>(&mode)) {
    return RunWithoutWindow([&] { return rwdemo::RunSearch(*search, std::cout, std::cerr); });
  }
  if (const auto* replay = std::get_if<rwdemo::TReplayCommand>(&mode)) {
    return RunWithoutWindow([&] { return rwdemo::RunReplay(*replay, std::cout, std::cerr); });
  }
  // The lab's settings and trace file are checked as the experiment's are,
  // before any window: no session is wasted on a trace that cannot be kept.
  std::optional<rwdemo::TTraceAtEnd> traceAtEnd;
  if (const auto* labMode = std::get_if<rwdemo::TLabMode>(&mode)) {
    if (const std::string refusal = rwdemo::SettingsRefusal(labMode->Settings); !refusal.empty()) {
      std::fprintf(stderr, "rwdemo: error: %s\n", refusal.c_str());
      return 2;
    }
    if (labMode->TracePath) {
      if (const std::string why = rwdemo::TryOutputFile(*labMode->TracePath); !why.empty()) {
        std::fprintf(stderr, "rwdemo: error: --trace=%s: cannot write: %s\n",
                     rwdemo::Excerpt(*labMode->TracePath).c_str(), why.c_str());
        return EXIT_FAILURE;
      }
      traceAtEnd.emplace(rwdemo::TTraceAtEnd{*labMode->TracePath, {}});
    }
  }
  // From here to the end a close signal ends the program.
  rwdemo::TSignalCloser closer;
  // Seeded once, before any worker draws.
  rwdemo::Randomize();
  rwdemo::TToolkit toolkit(closer, argv[0]);
  if (const auto* labMode = std::get_if<rwdemo::TLabMode>(&mode)) {
    // The lab and its workers' factory outlive both windows and the workers.
    rwdemo::TLab lab(labMode->Settings);
    const rwdemo::TWorkerFactory factory(lab, rwdemo::kMaxWriters);
    closer.RunWindow(toolkit.Application(), [&] {
      return std::make_unique<rwdemo::TForm1WithLab>(factory, lab,
                                                     traceAtEnd ? &*traceAtEnd : nullptr);
    });
    if (traceAtEnd && !traceAtEnd->Error.empty()) {
      std::fprintf(stderr, "rwdemo: error: %s\n", traceAtEnd->Error.c_str());
      return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
  }
  if (const auto* step = std::get_if<rwdemo::TStepMode>(&mode)) {
    closer.RunWindow(toolkit.Application(),
                     [&] { return std::make_unique<rwdemo::TStepWindow>(step->Preset); });
    return EXIT_SUCCESS;
  }
  closer.RunWindow(toolkit.Application(), [] { return std::make_unique<rwdemo::TForm1>(); });
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  // What the start-up or the toolkit throws outside any handler of the
  // window: the closer's pipe with no descriptor left system-wide, or no
  // memory left to show the window. What had been built is torn down by now.
  std::fprintf(stderr, "rwdemo: error: %s\n", error.what());
  // Ended here rather than through exit(): with no memory left, the
  // libraries' own clean-up at exit can crash after the line is out.
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}
