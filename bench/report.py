#!/usr/bin/env python3
"""Writes docs/PERFORMANCE.md and docs/perf/writer_wait.png from one run's results.

    report.py RESULTS_DIR ROOT

RESULTS_DIR holds what scripts/bench measured: micro.json (Google Benchmark),
contention.csv (rwdemo_contention), samples/ (every writer wait), app.env (the
running program; absent when the run skipped it, as run.env then says) and
run.env (the machine and the options). The page's prose is
bench/performance_template.md, with the findings of bench/performance_notes.md.
Standard library only; the plot is drawn by gnuplot. A figure missing from the
results stops the report with the file and the figure's name.
"""
import csv
import json
import operator
import os
import string
import subprocess
import sys
from dataclasses import dataclass
from typing import Callable, Optional

MODE_1MS = "writer_every_1ms"
MODE_B2B = "writer_back_to_back"
MODE_10MS = "readers_10ms"
MODES = [
    (MODE_1MS, "Readers back to back, writer woken every 1 ms"),
    (MODE_B2B, "Writer refilling back to back (readers back to back)"),
    (MODE_10MS, "The program's own readers (10 ms pause), writer woken every 1 ms"),
]
LOCKS = ["store", "std_shared_mutex", "glibc_writer_pref", "QReadWriteLock", "absl_Mutex"]
LABEL = {
    "store": "the store's lock",
    "std_shared_mutex": "std::shared_mutex",
    "glibc_writer_pref": "glibc writer-preferring rwlock",
    "QReadWriteLock": "QReadWriteLock",
    "absl_Mutex": "absl::Mutex",
}
SHORT = {
    "store": "store",
    "std_shared_mutex": "shared_mutex",
    "glibc_writer_pref": "glibc wp",
    "QReadWriteLock": "Qt",
    "absl_Mutex": "absl",
}
PEER_LOCKS = ("glibc_writer_pref", "absl_Mutex", "QReadWriteLock")


class MissingFigure(Exception):
    """A figure the page needs is not in the results."""


class Figures:
    """Named figures read from one results file; a missing one is an error
    that names the file and the figure."""

    def __init__(self, source, values):
        self.source = source
        self.values = values

    def __getitem__(self, key):
        if key not in self.values:
            raise MissingFigure(f"{self.source} has no figure '{key}'")
        return self.values[key]

    def number(self, key):
        return float(self[key])


def read_env(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                values[key] = value
    return Figures(os.path.basename(path), values)


def read_micro(path):
    """Median CPU time in ns of each benchmark, by name."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    medians = {}
    for bench in data["benchmarks"]:
        if bench.get("aggregate_name") == "median":
            medians[bench["run_name"]] = bench["cpu_time"] * scale[bench["time_unit"]]
    return Figures("micro.json (medians)", medians)


def read_contention(path):
    """Every figure of the contention run, as 'mode/lock/column'."""
    values = {}
    with open(path, encoding="utf-8") as f:
        for row in csv.DictReader(f):
            for column, value in row.items():
                if column not in ("mode", "lock"):
                    values[f"{row['mode']}/{row['lock']}/{column}"] = float(value)
    return Figures("contention.csv", values)


def fmt_us(us):
    if us >= 10000:
        return f"{us / 1000:.0f} ms"
    if us >= 1000:
        return f"{us / 1000:.1f} ms"
    if us >= 10:
        return f"{us:.0f} us"
    return f"{us:.1f} us"


def fmt_ratio(r):
    if r >= 100:
        return f"{r:.0f} x"
    if r >= 10:
        return f"{r:.1f} x"
    return f"{r:.2f} x"


def fmt_ns(ns):
    return f"{ns / 1e3:.2f} us" if ns >= 1000 else f"{ns:.1f} ns"


class Results:
    """One run's figures, with short accessors for the targets below."""

    def __init__(self, results):
        self.run = read_env(os.path.join(results, "run.env"))
        self.micro = read_micro(os.path.join(results, "micro.json"))
        self.contention = read_contention(os.path.join(results, "contention.csv"))
        app_env = os.path.join(results, "app.env")
        # The program's figures are absent only when the run said it skipped them.
        self.app_skipped = self.run.values.get("app_note")
        self.app = None if self.app_skipped else read_env(app_env)

    def c(self, mode, lock, column):
        return self.contention[f"{mode}/{lock}/{column}"]

    def m(self, name):
        return self.micro[name]

    def a(self, key):
        return self.app.number(key)


@dataclass
class Target:
    what: str
    # The figure, and the peer it is divided by (None: the figure is compared
    # with the bound as it is).
    figure: Callable[[Results], float]
    peer: Optional[Callable[[Results], float]]
    bound: float
    direction: Callable[[float, float], bool]  # operator.le: at most; operator.ge: at least
    target: str
    measured: Callable[[Results, float], str]
    peers: Callable[[Results], str]
    needs_app: bool = False


def peers_vs(r, mode, column, reference, locks=PEER_LOCKS):
    return ", ".join(
        f"{SHORT[k]} {fmt_ratio(r.c(mode, k, column) / reference)}" for k in locks)


TARGETS = [
    Target(
        "uncontended read token made and dropped",
        lambda r: r.m("BM_ReadToken"), lambda r: r.m("BM_ReadLock<TStdSharedMutex>"),
        1.2, operator.le,
        "at most 1.2 x a bare `std::shared_mutex` lock_shared/unlock_shared",
        lambda r, v: f"{r.m('BM_ReadToken'):.1f} ns = **{fmt_ratio(v)}** "
                     f"(shared_mutex {r.m('BM_ReadLock<TStdSharedMutex>'):.1f} ns)",
        lambda r: ", ".join(
            f"{name} {fmt_ratio(r.m(f'BM_ReadLock<{peer}>') / r.m('BM_ReadLock<TStdSharedMutex>'))}"
            for name, peer in (("glibc wp", "TGlibcWriterPrefRwlock"), ("Qt", "TQtReadWriteLock"),
                               ("absl", "TAbslMutex")))
        + f"; floor (two atomic RMWs) "
          f"{fmt_ratio(r.m('BM_TwoAtomicRmw') / r.m('BM_ReadLock<TStdSharedMutex>'))}"),
    Target(
        "writer wait for the write token, ten readers back to back, writer woken every 1 ms",
        lambda r: r.c(MODE_1MS, "store", "writer_p99_us"),
        lambda r: r.c(MODE_1MS, "glibc_writer_pref", "writer_p99_us"),
        1.0, operator.le,
        "p99 no worse than glibc's writer-preferring rwlock",
        lambda r, v: f"p99 {fmt_us(r.c(MODE_1MS, 'store', 'writer_p99_us'))} = **{fmt_ratio(v)}** "
                     f"glibc's ({fmt_us(r.c(MODE_1MS, 'glibc_writer_pref', 'writer_p99_us'))})",
        lambda r: peers_vs(r, MODE_1MS, "writer_p99_us",
                           r.c(MODE_1MS, "glibc_writer_pref", "writer_p99_us"),
                           ("absl_Mutex", "QReadWriteLock"))
        + f" glibc's; shared_mutex: {r.c(MODE_1MS, 'std_shared_mutex', 'fills'):.0f} fills, max wait "
          f"{fmt_us(r.c(MODE_1MS, 'std_shared_mutex', 'writer_max_us'))}"),
    Target(
        "reader passes per second in that run",
        lambda r: r.c(MODE_1MS, "store", "reader_passes_per_s"),
        lambda r: r.c(MODE_1MS, "std_shared_mutex", "reader_passes_per_s"),
        0.95, operator.ge,
        "at least 0.95 x `std::shared_mutex`",
        lambda r, v: f"{r.c(MODE_1MS, 'store', 'reader_passes_per_s') / 1e6:.2f} M/s = "
                     f"**{fmt_ratio(v)}**",
        lambda r: peers_vs(r, MODE_1MS, "reader_passes_per_s",
                           r.c(MODE_1MS, "std_shared_mutex", "reader_passes_per_s"))),
    Target(
        "reader wait while the writer refills back to back",
        lambda r: r.c(MODE_B2B, "store", "reader_max_us"), None,
        5000, operator.le,
        "max at most 5 ms",
        lambda r, v: f"**{fmt_us(v)}** (p99 {fmt_us(r.c(MODE_B2B, 'store', 'reader_p99_us'))}; "
                     "less the time the reader was runnable but waiting for a CPU, max "
                     f"{fmt_us(r.c(MODE_B2B, 'store', 'reader_lock_max_us'))}; the fill's own hold "
                     f"p99 {fmt_us(r.c(MODE_B2B, 'store', 'hold_p99_us'))})",
        lambda r: ", ".join(
            f"{SHORT[k]} {fmt_us(r.c(MODE_B2B, k, 'reader_max_us'))} "
            f"({fmt_us(r.c(MODE_B2B, k, 'reader_lock_max_us'))} less CPU waits)"
            for k in PEER_LOCKS)),
    Target(
        "writer fill pass (10000 draws and stores: the write lock's hold time)",
        lambda r: r.m("BM_FillPass/program"), lambda r: r.m("BM_FillPass/mt19937"),
        0.2, operator.le,
        "at most 0.2 x the same fill with `std::mt19937` + `std::uniform_int_distribution`",
        lambda r, v: f"{r.m('BM_FillPass/program') / 1e3:.1f} us = **{fmt_ratio(v)}**",
        lambda r: f"mt19937 fill {r.m('BM_FillPass/mt19937') / 1e3:.1f} us"),
    Target(
        "reader pass (token, 100 draws and copies, section)",
        lambda r: r.m("BM_ReaderPass/program"), lambda r: r.m("BM_ReaderPass/mt19937"),
        0.25, operator.le,
        "at most 0.25 x the same pass with `std::mt19937`",
        lambda r, v: f"{r.m('BM_ReaderPass/program'):.0f} ns = **{fmt_ratio(v)}**",
        lambda r: f"mt19937 pass {r.m('BM_ReaderPass/mt19937'):.0f} ns"),
    Target(
        "the running program at rest (ten readers at 10 ms, window idle)",
        lambda r: r.a("cpu_rest_ratio_median"), None,
        1.3, operator.le,
        "CPU at most 1.3 x ten bare threads sleeping 10 ms",
        lambda r, v: f"{r.a('app_cpu_percent'):.2f} % of a core = **{fmt_ratio(v)}** (median of "
                     f"{r.app['rest_rounds']} rounds; spread {r.a('cpu_rest_ratio_min'):.2f} to "
                     f"{r.a('cpu_rest_ratio_max'):.2f} x)",
        lambda r: f"the ten sleeping threads: {r.a('floor_cpu_percent'):.2f} %",
        needs_app=True),
    Target(
        "peak resident memory of the running program",
        lambda r: r.a("peak_rss_kb") / 1024, None,
        35, operator.le,
        "at most 35 MB",
        lambda r, v: f"**{v:.1f} MiB** (VmHWM)",
        lambda r: "",
        needs_app=True),
    Target(
        "close to process exit",
        lambda r: r.a("close_to_exit_ms"), None,
        150, operator.le,
        "at most 150 ms",
        lambda r, v: (f"**{v:.0f} ms**" if v != float("inf") else "**never** (killed after 10 s)")
        + f" (SIGTERM closes the window), exit status {r.app['exit_status']}",
        lambda r: "",
        needs_app=True),
]


def targets_table(r):
    rows = []
    for t in TARGETS:
        if t.needs_app and r.app is None:
            rows.append(f"| {t.what} | {t.target} | not measured: {r.app_skipped} | | "
                        "not measured |")
            continue
        value = t.figure(r) / t.peer(r) if t.peer else t.figure(r)
        verdict = "**met**" if t.direction(value, t.bound) else "**not met**"
        rows.append(f"| {t.what} | {t.target} | {t.measured(r, value)} | {t.peers(r)} | {verdict} |")
    return "\n".join(rows)


def contention_tables(r):
    out = []
    for mode, title in MODES:
        # Where the harness measured the run-queue delay, the waits less it too.
        split = r.c(mode, "store", "reader_lock_max_us") >= 0
        out += [f"### {title}", ""]
        out.append("| lock | fills | writer wait p50 | p99 | max | fill hold p99 | reader wait p99 "
                   "| max " + ("| max less CPU waits " if split else "")
                   + "| reader passes/s | fills/s | torn | passes vs shared_mutex "
                   "| writer p99 vs glibc |")
        out.append("|---" * (14 if split else 13) + "|")
        for lock in LOCKS:
            cells = [LABEL[lock], f"{r.c(mode, lock, 'fills'):.0f}"]
            cells += [fmt_us(r.c(mode, lock, k)) for k in
                      ("writer_p50_us", "writer_p99_us", "writer_max_us", "hold_p99_us",
                       "reader_p99_us", "reader_max_us")]
            if split:
                cells.append(fmt_us(r.c(mode, lock, "reader_lock_max_us")))
            cells += [f"{r.c(mode, lock, 'reader_passes_per_s'):,.0f}",
                      f"{r.c(mode, lock, 'fills_per_s'):,.0f}",
                      f"{r.c(mode, lock, 'torn_passes'):.0f}",
                      fmt_ratio(r.c(mode, lock, "reader_passes_per_s")
                                / r.c(mode, "std_shared_mutex", "reader_passes_per_s")),
                      fmt_ratio(r.c(mode, lock, "writer_p99_us")
                                / r.c(mode, "glibc_writer_pref", "writer_p99_us"))]
            out.append("| " + " | ".join(cells) + " |")
        out.append("")
    return "\n".join(out)


def micro_table(r):
    names = sorted(r.micro.values, key=lambda n: (n.split("<")[0].split("/")[0], n))
    return "\n".join(f"| `{name}` | {fmt_ns(r.m(name))} |" for name in names)


def plot(results, root, r):
    """CCDF of the writer's waits per lock, readers back to back, writer every 1 ms."""
    out_dir = os.path.join(root, "docs", "perf")
    os.makedirs(out_dir, exist_ok=True)
    work = os.path.join(results, "plot")
    os.makedirs(work, exist_ok=True)
    plots = []
    for index, lock in enumerate(LOCKS, start=1):
        with open(os.path.join(results, "samples", f"{MODE_1MS}_{lock}.txt"),
                  encoding="utf-8") as f:
            waits = sorted(max(int(line) / 1e3, 0.01) for line in f if line.strip())
        if not waits:
            raise MissingFigure(f"samples/{MODE_1MS}_{lock}.txt holds no writer wait")
        n = len(waits)
        data = os.path.join(work, f"{lock}.dat")
        with open(data, "w", encoding="utf-8") as f:
            for i, us in enumerate(waits):
                f.write(f"{us} {(n - i) / n}\n")
        # The longest wait gets a marker: a lock that starved the writer has
        # one or two waits, which a curve alone would not show.
        longest = os.path.join(work, f"{lock}.max.dat")
        with open(longest, "w", encoding="utf-8") as f:
            f.write(f"{waits[-1]} {1 / n}\n")
        title = f"{LABEL[lock]} (n={n}, p99 {fmt_us(r.c(MODE_1MS, lock, 'writer_p99_us'))})"
        plots.append(f"'{data}' using 1:2 with steps lw 2 lc {index} title \"{title}\" noenhanced")
        plots.append(f"'{longest}' using 1:2 with points pt 7 ps 1.3 lc {index} notitle")
    script = [
        'set terminal pngcairo size 960,640 font "DejaVu Sans,10"',
        f"set output '{os.path.join(out_dir, 'writer_wait.png')}'",
        "set logscale xy",
        "set format x '10^{%L}'",
        "set format y '10^{%L}'",
        "set xrange [0.01:*]",
        "set yrange [*:1.5]",
        "set grid xtics ytics mxtics",
        "set bmargin 8",
        "set key at screen 0.5, screen 0.02 center bottom horizontal maxcols 2 box",
        "set xlabel 'writer wait from asking to grant (us)'",
        "set ylabel 'fraction of waits at least this long'",
        "set title \"Writer waits: ten readers passing back to back, writer woken every 1 ms\"",
        "set arrow from graph 0, first 0.01 to graph 1, first 0.01 nohead dt 2 lc rgb 'gray40'",
        "set label 'p99' at graph 0.01, first 0.013 tc rgb 'gray40'",
        "plot " + ", \\\n     ".join(plots),
    ]
    subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, check=True)


def rest_text(r):
    if r.app is None:
        return f"not measured ({r.app_skipped})"
    return (f"{r.app['rest_rounds']} rounds of {r.app['rest_slice_seconds']} s each for the "
            f"program and the floor; start to visible window {r.app['start_to_window_ms']} ms")


def page(results, root):
    r = Results(results)
    plot(results, root, r)
    tick = r.m("BM_DisplayTickText/program")
    with open(os.path.join(root, "bench", "performance_notes.md"), encoding="utf-8") as f:
        notes = f.read().rstrip("\n")
    with open(os.path.join(root, "bench", "performance_template.md"), encoding="utf-8") as f:
        template = string.Template(f.read())
    return template.substitute(
        date=r.run["date"], commit=r.run["commit"], cpu=r.run["cpu"], cores=r.run["cores"],
        load_before=r.run["load_before"], load_after=r.run["load_after"],
        seconds=r.run["seconds"], rounds=r.run["rounds"], rest_text=rest_text(r),
        targets=targets_table(r), contention=contention_tables(r), micro=micro_table(r),
        tick_text=f"{tick / 1e3:.1f} us "
                  f"({fmt_ratio(tick / r.m('BM_DisplayTickText/printf'))} the C library's `%.15g`)",
        notes=notes)


def main():
    results, root = sys.argv[1], sys.argv[2]
    try:
        text = page(results, root)
    except (MissingFigure, FileNotFoundError) as problem:
        sys.exit(f"report.py: cannot write the page: {problem}")
    with open(os.path.join(root, "docs", "PERFORMANCE.md"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
