#!/usr/bin/env python3
"""rwdemo --experiment as a script would use it: the figures as JSON, the
table, the trace file, and the one-line refusals, the lab's among them. No
display is needed.

    experiment_cli_test.py RWDEMO
"""
import json
import os
import subprocess
import sys
import tempfile

BINARY = sys.argv[1]
# Neither display: the experiment must not need one.
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
failures = []


def run_plain(*args):
    return subprocess.run([BINARY, *args], env=ENV, capture_output=True, text=True, timeout=120)


def run(*args):
    return run_plain("--experiment", *args)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def figures_as_json():
    result = run("--seconds=0.3", "--readers=3", "--writers=2", "--pause-ms=1",
                 "--fill-every-ms=20", "--json")
    check(result.returncode == 0, f"--json: status {result.returncode}, stderr {result.stderr!r}")
    check(result.stderr == "", f"--json: stderr {result.stderr!r}")
    figures = json.loads(result.stdout)
    check(set(figures) == {"settings", "reader_passes_per_s", "writer_waits", "writer_waits_open",
                           "writer_wait_ms", "reader_wait_ms", "reader_wait_max_ms", "fills",
                           "torn_passes", "dropped_events"},
          f"--json keys: {sorted(figures)}")
    check(figures["settings"] == {"lock": "writer-first", "readers": 3, "writers": 2,
                                  "pause_ms": 1, "hold_ms": 0, "fill_every_ms": 20,
                                  "seconds": 0.3},
          f"settings: {figures['settings']}")
    for key in ("writer_wait_ms", "reader_wait_ms"):
        wait = figures[key]
        check(set(wait) == {"p50", "p99", "max"}, f"{key}: {wait}")
        check(0 <= wait["p50"] <= wait["p99"] <= wait["max"], f"{key} out of order: {wait}")
    check(figures["reader_wait_ms"]["max"] == figures["reader_wait_max_ms"],
          f"two longest reader waits: {figures}")
    check(figures["writer_waits"] == figures["fills"] + figures["writer_waits_open"],
          f"fills and writers' waits count different fills: {figures}")
    check(figures["fills"] >= 1 and figures["reader_passes_per_s"] > 0, f"no work: {figures}")
    check(figures["torn_passes"] == 0, f"torn passes under the program's lock: {figures}")


def figures_as_table():
    result = run("--seconds=0.2")
    check(result.returncode == 0, f"table: status {result.returncode}")
    lines = result.stdout.splitlines()
    check(lines[0] == "lock writer-first, 10 readers, 1 writer, pause 10 ms, hold 0 ms, "
          "fill every 100 ms, 0.2 s", f"table head: {lines[0]!r}")
    names = [line[:28].strip() for line in lines[1:]]
    check(names == ["reader passes per second", "writer waits", "writer wait, median (ms)",
                    "writer wait, p99 (ms)", "writer wait, longest (ms)",
                    "reader wait, median (ms)", "reader wait, p99 (ms)",
                    "longest reader wait (ms)", "fills", "torn passes", "dropped events"],
          f"table rows: {names}")


SLICE_NAMES = {"waiting", "let in", "reading", "writing", "pausing", "held by the lab", "off",
               "steps lost"}


def trace_file():
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "trace.json")
        result = run("--seconds=0.3", "--readers=3", "--writers=2", "--pause-ms=0", "--hold-ms=1",
                     "--fill-every-ms=20", f"--trace={path}")
        check(result.returncode == 0, f"trace: status {result.returncode} {result.stderr!r}")
        with open(path, encoding="utf-8") as file:
            events = json.load(file)["traceEvents"]
    process = next(e for e in events if e.get("name") == "process_name")
    check(process["args"] == {
        "name": "rwdemo lab: writer-first, 3 readers, 2 writers, pause 0 ms, hold 1 ms, "
                "fill every 20 ms",
        "lock": "writer-first", "readers": 3, "writers": 2, "pause_ms": 0, "hold_ms": 1,
        "fill_every_ms": 20}, f"process: {process}")
    # A track only for the workers that ran.
    names = {e["tid"]: e["args"]["name"] for e in events if e.get("name") == "thread_name"}
    check(sorted(names.values()) == ["Reader#0", "Reader#1", "Reader#2", "Writer", "Writer#1"],
          f"tracks: {sorted(names.values())}")
    slices = [e for e in events if e["ph"] == "X"]
    check({e["tid"] for e in slices} == set(names), "slices off the named tracks")
    check(all(e["dur"] >= 0 for e in slices), "a slice of negative length")
    check({e["name"] for e in slices} <= SLICE_NAMES,
          f"names beyond the fixed set: {sorted({e['name'] for e in slices} - SLICE_NAMES)}")
    writes = [e for e in slices if e["name"] == "writing"]
    check(writes and all(set(e["args"]) == {"fill"} for e in writes), "fills without their number")
    check(all(e["args"] == {"torn": False} for e in slices if e["name"] == "reading"),
          "a reading without its torn flag, or torn under the program's lock")
    # Each arrow: one slice that left, ending where each slice it let in
    # ("let in", on another track) begins.
    outs = {}
    for e in slices:
        if e.get("flow_out"):
            check(e["bind_id"] not in outs, f"two slices start arrow {e['bind_id']}")
            outs[e["bind_id"]] = e
    ins = [e for e in slices if e.get("flow_in")]
    check(outs and ins, "no let-in arrows")
    for e in ins:
        start = outs.get(e["bind_id"])
        check(start is not None, f"arrow {e['bind_id']} has no start")
        if start is None:
            continue
        check(e["name"] == "let in" and start["name"] in ("reading", "writing", "steps lost")
              and start["tid"] != e["tid"], f"arrow {start} -> {e}")
        check(abs(start["ts"] + start["dur"] - e["ts"]) < 0.002,
              f"arrow {e['bind_id']} does not begin where the leaving slice ends")
    check(not any(e["ph"] in "sf" for e in events), "flow events besides the slices' own")


def refusals():
    # arguments, status, what the one line on stderr must contain
    for args, status, text in [
        (["--experiment", "--readers=11"], 2, "--readers: 11 is not a whole number from 1 to 10"),
        (["--experiment", "--lock=fair", "--json"], 2,
         "--lock: fair not in {writer-first,reader-first,strict-writer-first,none}"),
        (["--experiment", "--colour=red"], 2, "--colour=red: unknown option"),
        (["--experiment", "--seconds=0.1", "--lab"], 2, "--lab: not with --experiment"),
        (["--experiment", "--seconds=0.1", "--trace=/nonexistent/dir/trace.json"], 1,
         "--trace=/nonexistent/dir/trace.json: cannot write"),
        # The lab's, refused before any display is needed.
        (["--lab", "--json"], 2, "--json: only with --experiment"),
        (["--writers=2"], 2, "--writers: only with --lab, --experiment, --step or --search"),
        # The step mode's, refused before any search or display.
        (["--search", "--schedule-out=/nonexistent/dir/s.txt"], 1,
         "--schedule-out=/nonexistent/dir/s.txt: cannot write"),
        (["--replay=/nonexistent/s.txt"], 2, "/nonexistent/s.txt: cannot read"),
        (["--step", "--json"], 2, "--json: only with --experiment, --search or --replay"),
        (["--lab", "--trace=/nonexistent/dir/trace.json"], 1,
         "--trace=/nonexistent/dir/trace.json: cannot write"),
    ]:
        result = run_plain(*args)
        check(result.returncode == status, f"{args}: status {result.returncode}, not {status}")
        check(result.stdout == "", f"{args}: stdout {result.stdout!r}")
        lines = result.stderr.splitlines()
        check(len(lines) == 1 and lines[0].startswith("rwdemo: error: ") and text in lines[0],
              f"{args}: stderr {result.stderr!r}")


def search_and_replay():
    # A verdict on stdout and status 0, broken or not; the schedule found,
    # replayed on the program's lock, cannot be followed: status 3.
    with tempfile.TemporaryDirectory() as folder:
        schedule = os.path.join(folder, "found.schedule")
        result = run_plain("--search", "--variant=drain_skipped", "--readers=1",
                           f"--schedule-out={schedule}", "--json")
        check(result.returncode == 0, f"search: status {result.returncode}: {result.stderr!r}")
        verdict = json.loads(result.stdout)
        check(sorted(verdict) == sorted(["variant", "readers", "writers", "passes", "verdict",
                                         "goal", "states", "seconds", "schedule"]),
              f"search: keys {sorted(verdict)}")
        check(verdict["verdict"] == "broken" and verdict["goal"] == "exclusion"
              and len(verdict["schedule"]) == 4, f"search: {verdict}")
        replayed = run_plain(f"--replay={schedule}", "--json")
        check(replayed.returncode == 0 and json.loads(replayed.stdout)["goal"] == "exclusion",
              f"replay: {replayed.returncode} {replayed.stdout!r} {replayed.stderr!r}")
        on_program = run_plain(f"--replay={schedule}", "--variant=program")
        check(on_program.returncode == 0 and on_program.stdout.startswith("program,")
              and "holds" in on_program.stdout,
              f"replay on program: {on_program.returncode} {on_program.stdout!r}")
    holds = run_plain("--search", "--readers=1", "--json")
    verdict = json.loads(holds.stdout) if holds.returncode == 0 else {}
    check(verdict.get("verdict") == "holds" and verdict.get("goal") is None
          and verdict.get("schedule") == [] and verdict.get("states", 0) > 100,
          f"search on program: {holds.returncode} {holds.stdout!r}")


figures_as_json()
figures_as_table()
search_and_replay()
trace_file()
refusals()
sys.exit(1 if failures else 0)
