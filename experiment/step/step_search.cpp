/*
 * Searches the schedules of a stepped lock breadth first for one that reaches a goal. Run takes a
 * state off the queue, restores it, lets its ready threads step and hands each outcome to Add,
 * which numbers a new state or finds the number of a known one. FNodes and FEdges share those
 * numbers: parent links give back a schedule, and edges form the graph in which Starvation looks
 * for a fair cycle. The other goals are judged after each single step.
 */
#include "experiment/step/step_search.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "experiment/step/step_run.h"

namespace rwdemo {

namespace {

// A state of the search's graph, and how it was first reached.
struct TNode {
  int Parent = -1;
  // The thread that took the step here from the parent, and the preemptions
  // used: both part of the state when preemptions are bounded.
  int Thread = -1;
  int Depth = 0;
  int Preemptions = 0;
  std::vector<bool> Ready;
  bool WriterWaits = false;
  // Where the node's run stood, to return there; dropped once expanded.
  std::unique_ptr<TStepRunState> State;
};

// A step out of the node whose number is the list's place in FEdges. To may be an older node; such
// edges are what closes cycles.
struct TEdge {
  int Thread = 0;
  int To = 0;
  bool ReaderEntered = false;
};

// The key's raw bytes, since std::unordered_map can hash a string but not a vector. The length is
// passed, so zero bytes count: three words give 12 characters.
std::string KeyText(const std::vector<std::uint32_t>& AKey) {
  return {reinterpret_cast<const char*>(AKey.data()), AKey.size() * sizeof(std::uint32_t)};
}

// Keeps the options and the progress function by reference, so both must outlive it.
class TSearch {
 public:
  TSearch(const TSearchOptions& AOptions, std::stop_token AStop,
          const std::function<void(std::uint64_t)>& AProgress)
      : FOptions(AOptions), FStop(std::move(AStop)), FProgress(AProgress) {}

  TSearchResult Run();

 private:
  [[nodiscard]] bool Wants(TStepGoal AGoal) const {
    return !FOptions.Goal || *FOptions.Goal == AGoal;
  }
  [[nodiscard]] std::vector<int> PathTo(int ANode) const;
  int Add(const TStepRun& ARun, int AParent, int AThread, int APreemptions);
  void Starvation(TSearchResult& AResult) const;
  [[nodiscard]] std::vector<int> PathWithin(int AFrom, int ATo,
                                            const std::vector<int>& AComponent) const;

  const TSearchOptions& FOptions;
  std::stop_token FStop;
  const std::function<void(std::uint64_t)>& FProgress;
  std::vector<TNode> FNodes;
  std::vector<std::vector<TEdge>> FEdges;
  std::unordered_map<std::string, int> FIndex;
  std::deque<int> FQueue;
};

std::vector<int> TSearch::PathTo(int ANode) const {
  std::vector<int> path;
  for (int node = ANode; FNodes[static_cast<std::size_t>(node)].Parent >= 0;
       node = FNodes[static_cast<std::size_t>(node)].Parent) {
    path.push_back(FNodes[static_cast<std::size_t>(node)].Thread);
  }
  std::ranges::reverse(path);
  return path;
}

// Returns the number of the state ARun stands in, adding a node when it is new. A known state
// keeps its first parent, which lies on a shortest way to it because the queue is breadth first.
int TSearch::Add(const TStepRun& ARun, int AParent, int AThread, int APreemptions) {
  std::vector<std::uint32_t> key = ARun.Key();
  if (FOptions.Preemptions) {
    // Under a bound, what may follow depends on the last thread and the preemptions spent, so
    // equal lock states that differ in these stay apart. The + 1 turns the root's -1 into 0.
    key.push_back(static_cast<std::uint32_t>(AThread + 1));
    key.push_back(static_cast<std::uint32_t>(APreemptions));
  }
  const auto [found, added] = FIndex.try_emplace(KeyText(key), static_cast<int>(FNodes.size()));
  if (!added) {
    return found->second;
  }
  TNode node;
  node.Parent = AParent;
  node.Thread = AThread;
  node.Depth = AParent < 0 ? 0 : FNodes[static_cast<std::size_t>(AParent)].Depth + 1;
  node.Preemptions = APreemptions;
  for (int thread = 0; thread < ARun.ThreadCount(); ++thread) {
    node.Ready.push_back(ARun.CanTake(thread));
  }
  node.WriterWaits = ARun.Shape().Writers == 1 && ARun.WriterWaits();
  node.State = std::make_unique<TStepRunState>(ARun.State());
  FNodes.push_back(std::move(node));
  FEdges.emplace_back();
  // With kMaxRetries at 1, a state in which a thread counts 2 retries is numbered but not queued,
  // so it gets no edges out and cannot be part of a cycle.
  const bool cut =
      ARun.Shape().Passes == 0 && std::ranges::any_of(ARun.Threads(), [](const TStepThread& AOne) {
        return AOne.Retries > kMaxRetries;
      });
  if (!cut) {
    FQueue.push_back(found->second);
  }
  return found->second;
}

TSearchResult TSearch::Run() {
  const auto start = std::chrono::steady_clock::now();
  TSearchResult result;
  {
    const TStepRun root(*FOptions.Variant, FOptions.Shape);
    Add(root, -1, -1, 0);
  }
  const bool starvation =
      Wants(TStepGoal::Starvation) && FOptions.Shape.Writers == 1 && FOptions.Shape.Passes == 0;
  // Each check goes through the whole graph, so the threshold doubles (1024, 2048, 4096) to keep
  // the checks few.
  std::size_t nextCycleCheck = 1024;
  while (!FQueue.empty() && !result.Goal) {
    if (FStop.stop_requested()) {
      result.Cancelled = true;
      break;
    }
    const int at = FQueue.front();
    FQueue.pop_front();
    const std::unique_ptr<TStepRunState> state =
        std::move(FNodes[static_cast<std::size_t>(at)].State);
    // What the loop needs is copied first: Add pushes onto FNodes, which may move its elements and
    // leave node dangling.
    const TNode& node = FNodes[static_cast<std::size_t>(at)];
    const std::vector<bool> ready = node.Ready;
    const int last = node.Thread;
    const int nodePreemptions = node.Preemptions;
    for (int thread = 0; thread < static_cast<int>(ready.size()) && !result.Goal; ++thread) {
      if (!ready[static_cast<std::size_t>(thread)]) {
        continue;
      }
      int preemptions = nodePreemptions;
      if (FOptions.Preemptions) {
        // Only leaving a thread that could go on costs a preemption. With a bound of 0 and thread
        // 0 last, thread 1 may step only where thread 0 is not ready. At the root last is -1, so
        // the first step is free.
        if (last >= 0 && thread != last && ready[static_cast<std::size_t>(last)]) {
          ++preemptions;
        }
        if (preemptions > *FOptions.Preemptions) {
          continue;
        }
      }
      TStepRun run(*FOptions.Variant, FOptions.Shape, state.get());
      run.Take(thread);
      // When one step reaches several goals, the first in kStepGoals is reported. Starvation is
      // left out, as it belongs to a cycle and not to a step.
      for (const TStepGoal goal : kStepGoals) {
        if (goal != TStepGoal::Starvation && Wants(goal) && run.ReachedAt(goal)) {
          result.Goal = goal;
          result.Schedule = PathTo(at);
          result.Schedule.push_back(thread);
          break;
        }
      }
      // Add may move FEdges, so its result is taken before the list is indexed. Edges to known
      // states are kept too, or no cycle would show.
      const int to = Add(run, at, thread, preemptions);
      FEdges[static_cast<std::size_t>(at)].push_back({thread, to, run.ReaderEnteredLastStep()});
    }
    // A fair cycle among the states expanded so far is one of the whole
    // graph: the search looks for one now and then, so that it need not
    // cover every state before a broken lock shows it.
    if (starvation && FNodes.size() >= nextCycleCheck) {
      nextCycleCheck *= 2;
      Starvation(result);
    }
    if (FProgress && FNodes.size() % 256 == 0) {
      FProgress(FNodes.size());
    }
  }
  // The queue may run dry between two checks, or before the first, so the finished graph is
  // checked once more.
  if (!result.Goal && !result.Cancelled && starvation) {
    Starvation(result);
  }
  result.States = FNodes.size();
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

// Fewest steps from AFrom to ATo through the nodes of AComponent.
std::vector<int> TSearch::PathWithin(int AFrom, int ATo, const std::vector<int>& AComponent) const {
  // Both nodes must lie in one component, or cameFrom.at throws below. When AFrom equals ATo the
  // loop does not run and the path is empty.
  std::map<int, std::pair<int, int>> cameFrom;  // node: (previous, thread)
  std::deque<int> queue{AFrom};
  cameFrom[AFrom] = {-1, -1};
  while (!queue.empty() && !cameFrom.contains(ATo)) {
    const int at = queue.front();
    queue.pop_front();
    for (const TEdge& edge : FEdges[static_cast<std::size_t>(at)]) {
      if (AComponent[static_cast<std::size_t>(edge.To)] ==
              AComponent[static_cast<std::size_t>(AFrom)] &&
          !cameFrom.contains(edge.To)) {
        cameFrom[edge.To] = {at, edge.Thread};
        queue.push_back(edge.To);
      }
    }
  }
  std::vector<int> path;
  for (int node = ATo; node != AFrom; node = cameFrom.at(node).first) {
    path.push_back(cameFrom.at(node).second);
  }
  std::ranges::reverse(path);
  return path;
}

// Finds the strongly connected components among the states where the writer waits, then turns the
// first that holds a fair cycle into a schedule. AResult is left as it was when there is none.
void TSearch::Starvation(TSearchResult& AResult) const {
  // The components of the graph of states in which the writer waits
  // (Tarjan's, without recursion).
  const auto count = FNodes.size();
  std::vector<int> component(count, -1);
  std::vector<int> index(count, -1);
  std::vector<int> low(count, 0);
  std::vector<bool> onStack(count, false);
  std::vector<int> stack;
  int next = 0;
  int components = 0;
  for (std::size_t root = 0; root < count; ++root) {
    if (!FNodes[root].WriterWaits || index[root] >= 0) {
      continue;
    }
    // Each pair is a node and the next of its edges to follow, in place of a recursive call's
    // frame.
    std::vector<std::pair<int, std::size_t>> calls{{static_cast<int>(root), 0}};
    while (!calls.empty()) {
      auto& [node, edge] = calls.back();
      const auto at = static_cast<std::size_t>(node);
      if (edge == 0 && index[at] < 0) {
        index[at] = low[at] = next++;
        stack.push_back(node);
        onStack[at] = true;
      }
      const std::vector<TEdge>& edges = FEdges[at];
      bool descended = false;
      while (edge < edges.size()) {
        const auto to = static_cast<std::size_t>(edges[edge].To);
        ++edge;
        if (!FNodes[to].WriterWaits) {
          continue;
        }
        if (index[to] < 0) {
          // This may move the elements of calls and leave node and edge dangling, so the loop is
          // left at once and they are fetched afresh.
          calls.emplace_back(static_cast<int>(to), 0);
          descended = true;
          break;
        }
        // A visited node off the stack belongs to a finished component and must not lower this
        // one's number.
        if (onStack[to]) {
          low[at] = std::min(low[at], index[to]);
        }
      }
      if (descended) {
        continue;
      }
      // Nothing reached from here leads further back, so this is its component's first node and
      // the others lie above it on the stack. If nodes 0, 1 and 2 form a ring, 2 sees index 0,
      // that low passes back through 1, and node 0 pops all three.
      if (low[at] == index[at]) {
        for (;;) {
          const auto member = static_cast<std::size_t>(stack.back());
          stack.pop_back();
          onStack[member] = false;
          component[member] = components;
          if (member == at) {
            break;
          }
        }
        ++components;
      }
      const int done = node;
      calls.pop_back();
      if (!calls.empty()) {
        const auto parent = static_cast<std::size_t>(calls.back().first);
        low[parent] = std::min(low[parent], low[static_cast<std::size_t>(done)]);
      }
    }
  }
  // A component holds a fair cycle in which readers get in when an edge
  // inside it lets a reader in, and every thread ready in all its states
  // has an edge inside it: a cycle through all its edges is then one.
  for (int candidate = 0; candidate < components; ++candidate) {
    std::vector<int> members;
    for (std::size_t node = 0; node < count; ++node) {
      if (component[node] == candidate) {
        members.push_back(static_cast<int>(node));
      }
    }
    const auto threads = FNodes[static_cast<std::size_t>(members.front())].Ready.size();
    std::vector<bool> alwaysReady(threads, true);
    std::vector<const TEdge*> byThread(threads, nullptr);
    std::vector<int> fromOf(threads, -1);
    const TEdge* entry = nullptr;
    int entryFrom = -1;
    for (const int member : members) {
      for (std::size_t thread = 0; thread < threads; ++thread) {
        alwaysReady[thread] =
            alwaysReady[thread] && FNodes[static_cast<std::size_t>(member)].Ready[thread];
      }
      for (const TEdge& edge : FEdges[static_cast<std::size_t>(member)]) {
        if (component[static_cast<std::size_t>(edge.To)] != candidate) {
          continue;
        }
        byThread[static_cast<std::size_t>(edge.Thread)] = &edge;
        fromOf[static_cast<std::size_t>(edge.Thread)] = member;
        if (edge.ReaderEntered && entry == nullptr) {
          entry = &edge;
          entryFrom = member;
        }
      }
    }
    bool fair = entry != nullptr;
    for (std::size_t thread = 0; thread < threads && fair; ++thread) {
      // A thread blocked in even one of the states may be passed over fairly; one that is ready in
      // all of them must have an edge to take.
      fair = !alwaysReady[thread] || byThread[thread] != nullptr;
    }
    if (!fair) {
      continue;
    }
    // The schedule: to the component's nearest state, then round through
    // the edges that make the cycle fair, and back.
    const int home = *std::ranges::min_element(
        members, {}, [this](int ANode) { return FNodes[static_cast<std::size_t>(ANode)].Depth; });
    std::vector<int> schedule = PathTo(home);
    int at = home;
    // Walks inside the component to the edge's start, then takes the edge, so that the pieces join
    // into one unbroken schedule.
    auto takeEdge = [&](int AFrom, const TEdge& AEdge) {
      const std::vector<int> way = PathWithin(at, AFrom, component);
      schedule.insert(schedule.end(), way.begin(), way.end());
      schedule.push_back(AEdge.Thread);
      at = AEdge.To;
    };
    takeEdge(entryFrom, *entry);
    for (std::size_t thread = 0; thread < threads; ++thread) {
      if (alwaysReady[thread]) {
        takeEdge(fromOf[thread], *byThread[thread]);
      }
    }
    // Ending at home closes the cycle: the steps after PathTo(home) can be repeated without end.
    const std::vector<int> back = PathWithin(at, home, component);
    schedule.insert(schedule.end(), back.begin(), back.end());
    AResult.Goal = TStepGoal::Starvation;
    AResult.Schedule = std::move(schedule);
    return;
  }
}

}  // namespace

// AOptions.Variant must be set, as Run dereferences it. A stop request is noticed between two
// states, not within the expansion of one.
TSearchResult SearchSchedules(const TSearchOptions& AOptions, std::stop_token AStop,
                              const std::function<void(std::uint64_t)>& AProgress) {
  TSearch search(AOptions, std::move(AStop), AProgress);
  return search.Run();
}

}  // namespace rwdemo
