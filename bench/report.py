#!/usr/bin/env python3
"""Writes docs/PERFORMANCE.md and docs/perf/writer_wait.png from one run's results.

    report.py RESULTS_DIR ROOT

RESULTS_DIR holds what scripts/bench measured: micro.json (Google Benchmark),
contention.csv and contention.txt (rwdemo_contention), samples/ (every writer
wait), app.env (the running program; may be missing) and run.env (the machine
and the options). Standard library only; the plot is drawn by gnuplot.
"""
import csv
import json
import math
import os
import shutil
import subprocess
import sys

MODE_1MS = "writer_every_1ms"
MODE_B2B = "writer_back_to_back"
MODE_10MS = "readers_10ms"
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


def read_env(path):
    values = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if "=" in line:
                    key, value = line.rstrip("\n").split("=", 1)
                    values[key] = value
    return values


def micro_medians(path):
    """Median CPU time in ns of each benchmark, by name."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    medians, singles = {}, {}
    for bench in data["benchmarks"]:
        ns = bench["cpu_time"] * scale[bench["time_unit"]]
        if bench.get("run_type") == "aggregate":
            if bench.get("aggregate_name") == "median":
                medians[bench["run_name"]] = ns
        else:
            singles.setdefault(bench["run_name"], ns)
    return {**singles, **medians}, data["context"]


def contention_rows(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for row in csv.DictReader(f):
            rows[(row["mode"], row["lock"])] = {
                k: (float(v) if k not in ("mode", "lock") else v) for k, v in row.items()
            }
    return rows


def fmt_us(us):
    if us >= 10000:
        return f"{us / 1000:.0f} ms"
    if us >= 1000:
        return f"{us / 1000:.1f} ms"
    if us >= 10:
        return f"{us:.0f} us"
    return f"{us:.1f} us"


def fmt_ratio(r):
    if r is None or math.isnan(r) or math.isinf(r):
        return "n/a"
    if r >= 100:
        return f"{r:.0f} x"
    if r >= 10:
        return f"{r:.1f} x"
    return f"{r:.2f} x"


def ratio(a, b):
    try:
        return a / b
    except (ZeroDivisionError, TypeError):
        return float("nan")


def verdict(ok):
    if ok is None:
        return "not measured"
    return "**met**" if ok else "**not met**"


def plot(results, root, rows):
    """CCDF of the writer's waits per lock, readers back to back, writer every 1 ms."""
    out_dir = os.path.join(root, "docs", "perf")
    os.makedirs(out_dir, exist_ok=True)
    work = os.path.join(results, "plot")
    os.makedirs(work, exist_ok=True)
    series = []
    for lock in LOCKS:
        path = os.path.join(results, "samples", f"{MODE_1MS}_{lock}.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            waits = sorted(max(int(line) / 1e3, 0.01) for line in f if line.strip())
        if not waits:
            continue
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
        p99 = rows.get((MODE_1MS, lock), {}).get("writer_p99_us", float("nan"))
        series.append((data, longest, f"{LABEL[lock]} (n={n}, p99 {fmt_us(p99)})"))
    if not series or shutil.which("gnuplot") is None:
        return None
    png = os.path.join(out_dir, "writer_wait.png")
    script = [
        'set terminal pngcairo size 960,640 font "DejaVu Sans,10"',
        f"set output '{png}'",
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
    ]
    plots = []
    for index, (data, longest, title) in enumerate(series, start=1):
        plots.append(f"'{data}' using 1:2 with steps lw 2 lc {index} title \"{title}\" noenhanced")
        plots.append(f"'{longest}' using 1:2 with points pt 7 ps 1.3 lc {index} notitle")
    script.append("plot " + ", \\\n     ".join(plots))
    subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, check=True)
    return png


def main():
    results, root = sys.argv[1], sys.argv[2]
    run = read_env(os.path.join(results, "run.env"))
    app = read_env(os.path.join(results, "app.env"))
    micro, context = micro_medians(os.path.join(results, "micro.json"))
    rows = contention_rows(os.path.join(results, "contention.csv"))
    png = plot(results, root, rows)

    def c(mode, lock, key):
        return rows.get((mode, lock), {}).get(key, float("nan"))

    # Micro-benchmarks: CPU time medians.
    shared = micro.get("BM_ReadLock<TStdSharedMutex>")
    token = micro.get("BM_ReadToken")
    peers_read = {
        "glibc_writer_pref": micro.get("BM_ReadLock<TGlibcWriterPrefRwlock>"),
        "QReadWriteLock": micro.get("BM_ReadLock<TQtReadWriteLock>"),
        "absl_Mutex": micro.get("BM_ReadLock<TAbslMutex>"),
    }
    floor = micro.get("BM_TwoAtomicRmw")
    fill, fill_mt = micro.get("BM_FillPass/program"), micro.get("BM_FillPass/mt19937")
    rpass, rpass_mt = micro.get("BM_ReaderPass/program"), micro.get("BM_ReaderPass/mt19937")
    tick = micro.get("BM_DisplayTickText/program")
    tick_printf = micro.get("BM_DisplayTickText/printf")

    lines = []
    add = lines.append
    add("# Performance")
    add("")
    add("How fast the store's lock and the program are, measured beside the best")
    add("locks there are, in one run on one machine. Every target is a ratio to a")
    add("peer measured in the same run, or a bound; `scripts/bench` measures them")
    add("all and writes this page. Nothing here is checked by the test suite.")
    add("")
    add(f"Run: {run.get('date', '?')}, commit `{run.get('commit', '?')}`, "
        f"{run.get('cpu', '?')}, {run.get('cores', '?')} cores, "
        f"load average {run.get('load_before', '?')} before and "
        f"{run.get('load_after', '?')} after.")
    add(f"Contention runs: {run.get('seconds', '?')} s per lock and mode, "
        f"{run.get('rounds', '?')} rounds (the locks take turns, so load elsewhere "
        "on the machine falls on each alike).")
    add("")
    add("## Targets")
    add("")
    add("| What | Target | Measured | Peers in the same run | Verdict |")
    add("|---|---|---|---|---|")

    r1 = ratio(token, shared)
    peer_text = ", ".join(
        f"{SHORT[k]} {fmt_ratio(ratio(v, shared))}" for k, v in peers_read.items() if v
    )
    add(f"| uncontended read token made and dropped | at most 1.2 x a bare `std::shared_mutex` "
        f"lock_shared/unlock_shared | {token:.1f} ns = **{fmt_ratio(r1)}** "
        f"(shared_mutex {shared:.1f} ns) | {peer_text}; floor (two atomic RMWs) "
        f"{fmt_ratio(ratio(floor, shared))} | {verdict(r1 <= 1.2)} |")

    s_p99 = c(MODE_1MS, "store", "writer_p99_us")
    g_p99 = c(MODE_1MS, "glibc_writer_pref", "writer_p99_us")
    r2 = ratio(s_p99, g_p99)
    add(f"| writer wait from `GetWrite` to grant, ten readers back to back, writer woken every "
        f"1 ms | p99 no worse than glibc's writer-preferring rwlock | p99 {fmt_us(s_p99)} = "
        f"**{fmt_ratio(r2)}** glibc's ({fmt_us(g_p99)}) | "
        f"absl {fmt_ratio(ratio(c(MODE_1MS, 'absl_Mutex', 'writer_p99_us'), g_p99))}, "
        f"Qt {fmt_ratio(ratio(c(MODE_1MS, 'QReadWriteLock', 'writer_p99_us'), g_p99))} glibc's; "
        f"shared_mutex: {c(MODE_1MS, 'std_shared_mutex', 'fills'):.0f} fills, max wait "
        f"{fmt_us(c(MODE_1MS, 'std_shared_mutex', 'writer_max_us'))} | {verdict(r2 <= 1.0)} |")

    sm_passes = c(MODE_1MS, "std_shared_mutex", "reader_passes_per_s")
    r3 = ratio(c(MODE_1MS, "store", "reader_passes_per_s"), sm_passes)
    add(f"| reader passes per second in that run | at least 0.95 x `std::shared_mutex` | "
        f"{c(MODE_1MS, 'store', 'reader_passes_per_s') / 1e6:.2f} M/s = **{fmt_ratio(r3)}** | "
        + ", ".join(
            f"{SHORT[k]} {fmt_ratio(ratio(c(MODE_1MS, k, 'reader_passes_per_s'), sm_passes))}"
            for k in ("glibc_writer_pref", "absl_Mutex", "QReadWriteLock"))
        + f" | {verdict(r3 >= 0.95)} |")

    r4 = c(MODE_B2B, "store", "reader_max_us")
    add(f"| reader wait while the writer refills back to back | max at most 5 ms | "
        f"**{fmt_us(r4)}** (p99 {fmt_us(c(MODE_B2B, 'store', 'reader_p99_us'))}; less the time "
        f"the reader was runnable but waiting for a CPU, max "
        f"{fmt_us(c(MODE_B2B, 'store', 'reader_lock_max_us'))}; the fill's own hold p99 "
        f"{fmt_us(c(MODE_B2B, 'store', 'hold_p99_us'))}) | "
        + ", ".join(f"{SHORT[k]} {fmt_us(c(MODE_B2B, k, 'reader_max_us'))} "
                    f"({fmt_us(c(MODE_B2B, k, 'reader_lock_max_us'))} less CPU waits)"
                    for k in ("glibc_writer_pref", "absl_Mutex", "QReadWriteLock"))
        + f" | {verdict(r4 <= 5000)} |")

    r5 = ratio(fill, fill_mt)
    add(f"| writer fill pass (10000 draws and stores: the write lock's hold time) | at most 0.2 x "
        f"the same fill with `std::mt19937` + `std::uniform_int_distribution` | "
        f"{fill / 1e3:.1f} us = **{fmt_ratio(r5)}** | mt19937 fill {fill_mt / 1e3:.1f} us | "
        f"{verdict(r5 <= 0.2)} |")

    r6 = ratio(rpass, rpass_mt)
    add(f"| reader pass (token, 100 draws and copies, section) | at most 0.25 x the same pass with "
        f"`std::mt19937` | {rpass:.0f} ns = **{fmt_ratio(r6)}** | mt19937 pass {rpass_mt:.0f} ns | "
        f"{verdict(r6 <= 0.25)} |")

    if app:
        cpu_app = float(app["app_cpu_percent_stat"])
        cpu_floor = float(app["floor_cpu_percent_stat"])
        fine_app = float(app["app_cpu_percent_schedstat"])
        fine_floor = float(app["floor_cpu_percent_schedstat"])
        r7 = ratio(cpu_app, cpu_floor)
        rss_mb = int(app["peak_rss_kb"]) / 1024
        add(f"| the running program at rest (ten readers at 10 ms, window idle) | CPU at most 1.3 x "
            f"ten bare threads sleeping 10 ms | {cpu_app:.2f} % of a core = **{fmt_ratio(r7)}** "
            f"(per-thread run time: {fine_app:.2f} % = {fmt_ratio(ratio(fine_app, fine_floor))}) | "
            f"the ten sleeping threads: {cpu_floor:.2f} % ({fine_floor:.2f} %) | "
            f"{verdict(r7 <= 1.3)} |")
        add(f"| peak resident memory of the running program | at most 35 MB | "
            f"**{rss_mb:.1f} MiB** (VmHWM) | | {verdict(rss_mb <= 35)} |")
        close = app.get("close_to_exit_ms", "")
        try:
            close_ms = float(close)
            close_ok = close_ms <= 150
            close_text = f"**{close_ms:.0f} ms** (SIGTERM closes the window)"
        except ValueError:
            close_ok, close_text = False, f"**{close}**"
        add(f"| close to process exit | at most 150 ms | {close_text}, exit status "
            f"{app.get('exit_status', '?')} | | {verdict(close_ok)} |")
        add(f"| start to visible window | (no target) | {app.get('start_to_window_ms', '?')} ms | | |")
    else:
        add("| the running program: CPU at rest, peak memory, close to exit | see the issue | "
            f"not measured: {run.get('app_note', 'the program was not built')} | | not measured |")
    add("")
    add("Micro-benchmark figures are medians of CPU time over repetitions run in random")
    add("interleaving; contention figures are wall-clock waits from asking for the lock")
    add("to being granted it.")
    add("")

    add("## Contention")
    add("")
    add("Ten readers and one writer share a store of 10000 values under each lock in")
    add("turn, in one process (`rwdemo_contention`). A reader pass takes the read lock,")
    add("its own mutex, and copies 100 values at drawn indices; a fill draws and stores")
    add("all 10000. Every fill stamps its values; a reader pass that sees two stamps is")
    add("torn (a lock that let a reader in during a fill) and must never happen.")
    add("`fill hold p99` is the fill's own time under the write lock: on a loaded machine")
    add("the writer is preempted while it holds the lock, and every waiter waits that long")
    add("too. With eleven busy threads on two cores a thread that a lock has let in may")
    add("still wait for a CPU; where the writer refills back to back, each reader wait is")
    add("also shown less that time (the kernel's per-thread run-queue delay).")
    add("")
    for mode, title in (
        (MODE_1MS, "Readers back to back, writer woken every 1 ms"),
        (MODE_B2B, "Writer refilling back to back (readers back to back)"),
        (MODE_10MS, "The program's own readers (10 ms pause), writer woken every 1 ms"),
    ):
        add(f"### {title}")
        add("")
        split = c(mode, "store", "reader_lock_max_us") >= 0
        add("| lock | fills | writer wait p50 | p99 | max | fill hold p99 | reader wait p99 | max "
            + ("| max less CPU waits " if split else "")
            + "| reader passes/s | fills/s | torn | passes vs shared_mutex | writer p99 vs glibc |")
        add("|---" * (14 if split else 13) + "|")
        for lock in LOCKS:
            if (mode, lock) not in rows:
                continue
            add(f"| {LABEL[lock]} | {c(mode, lock, 'fills'):.0f} "
                f"| {fmt_us(c(mode, lock, 'writer_p50_us'))} "
                f"| {fmt_us(c(mode, lock, 'writer_p99_us'))} "
                f"| {fmt_us(c(mode, lock, 'writer_max_us'))} "
                f"| {fmt_us(c(mode, lock, 'hold_p99_us'))} "
                f"| {fmt_us(c(mode, lock, 'reader_p99_us'))} "
                f"| {fmt_us(c(mode, lock, 'reader_max_us'))} "
                + (f"| {fmt_us(c(mode, lock, 'reader_lock_max_us'))} " if split else "")
                + f"| {c(mode, lock, 'reader_passes_per_s'):,.0f} "
                f"| {c(mode, lock, 'fills_per_s'):,.0f} "
                f"| {c(mode, lock, 'torn_passes'):.0f} "
                f"| {fmt_ratio(ratio(c(mode, lock, 'reader_passes_per_s'), c(mode, 'std_shared_mutex', 'reader_passes_per_s')))} "
                f"| {fmt_ratio(ratio(c(mode, lock, 'writer_p99_us'), c(mode, 'glibc_writer_pref', 'writer_p99_us')))} |")
        add("")
    if png:
        add("### Writer-wait distribution")
        add("")
        add("![Writer waits per lock](perf/writer_wait.png)")
        add("")
        add("Each curve is the fraction of the writer's waits (readers back to back, writer")
        add("woken every 1 ms) that lasted at least as long as the x axis says; the dashed")
        add("line is the p99. Lower and further left is better.")
        add("")

    add("## Single-thread costs")
    add("")
    add("| benchmark | CPU time (median) |")
    add("|---|---|")
    for name in sorted(micro, key=lambda n: (n.split("<")[0].split("/")[0], n)):
        ns = micro[name]
        add(f"| `{name}` | {ns / 1e3:.2f} us |" if ns >= 1000 else f"| `{name}` | {ns:.1f} ns |")
    if tick is None:
        add("")
        add("The display tick's text conversion is measured once the core provides it.")
    elif tick_printf:
        add("")
        add(f"One display tick's 100 conversions to text take {tick / 1e3:.1f} us "
            f"({fmt_ratio(ratio(tick, tick_printf))} the C library's `%.15g`).")
    add("")

    notes = os.path.join(root, "bench", "performance_notes.md")
    if os.path.exists(notes):
        with open(notes, encoding="utf-8") as f:
            add(f.read().rstrip("\n"))
        add("")

    add("## Reproducing")
    add("")
    add("```sh")
    add("scripts/bench                       # everything; rewrites this page")
    add("scripts/bench --seconds 3 --rounds 3  # longer contention runs")
    add("build/bench/bench/rwdemo_bench       # the micro-benchmarks alone")
    add("build/bench/bench/rwdemo_contention --help")
    add("```")
    add("")
    add("`scripts/bench` installs what it needs (Google Benchmark, abseil, Qt, Xvfb,")
    add("gnuplot), builds the `bench` preset (Release, -O2), runs the micro-benchmarks,")
    add("the contention harness and the program under Xvfb, and writes this page and")
    add("`docs/perf/`. Run it on a quiet machine: the ratios are measured in one run,")
    add("but a machine busy with other work still bends them.")
    with open(os.path.join(root, "docs", "PERFORMANCE.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
