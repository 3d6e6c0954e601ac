#!/usr/bin/env python3
"""The files rwdemo writes and reads, and how its modes without a window end,
as a user meets them: a file it replaces is either the old one or the whole
new one, with nothing left beside it, whatever fails; a schedule it reads is
refused quickly when it is no schedule; and every end is one line and a
documented status. No display is needed.

    files_and_ends_test.py RWDEMO

The rows that need a file system of their own (a small tmpfs) run as root
only; the others everywhere.
"""
import contextlib
import json
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import time

BINARY = sys.argv[1]
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
ROOT = os.geteuid() == 0
# Each wait below polls what it waits for until this many seconds have gone:
# a deadline against a hang, never a measure of the program.
DEADLINE_S = 60
OLD = b"the user's old content\n" * 400
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def one_line(stderr, text, what):
    lines = stderr.splitlines()
    check(len(lines) == 1 and text in lines[0], f"{what}: stderr {stderr!r}")


def wait_until(what, condition):
    due = time.monotonic() + DEADLINE_S
    while not condition():
        if time.monotonic() > due:
            raise TimeoutError(f"no {what} within {DEADLINE_S} s")
        time.sleep(0.001)


def threads_of(process):
    try:
        return len(os.listdir(f"/proc/{process.pid}/task"))
    except FileNotFoundError:
        return 0


def trace_run(target, seconds="0.5"):
    # A busy load: its trace is several megabytes, long to write.
    return [BINARY, "--experiment", f"--seconds={seconds}", "--pause-ms=0", f"--trace={target}"]


def schedule_run(target):
    return [BINARY, "--search", "--variant=drain_skipped", "--readers=1",
            f"--schedule-out={target}"]


@contextlib.contextmanager
def small_file_system(size):
    """A folder on a tmpfs of SIZE of its own (root only)."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder],
                       check=True)
        try:
            yield folder
        finally:
            subprocess.run(["umount", "-l", folder], check=True)


def kept(folder, target, what, accept_whole_json=False):
    """TARGET holds its old bytes (or, where a failure may come after the
    rename, a whole new trace), and nothing else is in FOLDER."""
    with open(target, "rb") as file:
        content = file.read()
    whole = False
    if content != OLD and accept_whole_json:
        with contextlib.suppress(ValueError):
            whole = isinstance(json.loads(content), dict)
    check(content == OLD or whole, f"{what}: the old file was changed ({len(content)} bytes)")
    check(os.listdir(folder) == [os.path.basename(target)],
          f"{what}: left beside it: {os.listdir(folder)}")


def write_failures():
    """Each way to fail a write: the target keeps its bytes, no new file."""
    def fill_disk(folder, target):
        result = subprocess.run(trace_run(target), env=ENV, capture_output=True, text=True,
                                timeout=DEADLINE_S)
        return result, 1, "No space left on device"

    def size_limit(command):
        def run(folder, target):
            def limit():
                # Less than the new file, the old one untouched.
                resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))
            result = subprocess.run(command(target), env=ENV, capture_output=True, text=True,
                                    timeout=DEADLINE_S, preexec_fn=limit)
            return result, 1, "File too large"
        return run

    def read_only_midway(folder, target):
        process = subprocess.Popen(trace_run(target, "1"), env=ENV, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        # The workers run once the file was tried.
        wait_until("worker threads", lambda: threads_of(process) > 3)
        if ROOT:
            subprocess.run(["mount", "-o", "remount,ro", folder], check=True)
        else:
            os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR)
        out, err = process.communicate(timeout=DEADLINE_S)
        if not ROOT:
            os.chmod(folder, stat.S_IRWXU)
        return (subprocess.CompletedProcess(process.args, process.returncode, out, err), 1,
                "Read-only file system" if ROOT else "Permission denied")

    rows = [
        ("a trace over a size limit", size_limit(trace_run), False),
        ("a schedule over a size limit", size_limit(schedule_run), False),
        ("a folder made read-only during the run", read_only_midway, ROOT),
        ("a full disk", fill_disk, True),
    ]
    for name, run, on_tmpfs in rows:
        if on_tmpfs and not ROOT:
            print(f"skipped without root: {name}")
            continue
        folder_of = small_file_system("256k") if on_tmpfs else tempfile.TemporaryDirectory()
        with folder_of as folder:
            target = os.path.join(folder, "kept.json")
            with open(target, "wb") as file:
                file.write(OLD)
            result, status, reason = run(folder, target)
            check(result.returncode == status,
                  f"{name}: status {result.returncode}, not {status}: {result.stderr!r}")
            one_line(result.stderr, reason, name)
            kept(folder, target, name)


def signals_midway():
    """A close signal while a trace is written: the old file or the whole
    new one, nothing beside it, one line, and the signal's own end."""
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "kept.json")
            with open(target, "wb") as file:
                file.write(OLD)
            process = subprocess.Popen(trace_run(target), env=ENV, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
            # The trace is being written: a new file beside the old one, or
            # the old one itself changing.
            wait_until("the trace's writing", lambda: len(os.listdir(folder)) > 1
                       or os.path.getsize(target) != len(OLD) or process.poll() is not None)
            process.send_signal(sig)
            _, err = process.communicate(timeout=DEADLINE_S)
            name = f"{sig.name} while the trace is written"
            if process.returncode == 0:
                print(f"{name}: the run had ended first; the file is checked all the same")
            else:
                check(process.returncode == -sig, f"{name}: status {process.returncode}")
                one_line(err, f"rwdemo: {sig.name}: stopped", name)
            kept(folder, target, name, accept_whole_json=True)
    # The search, its file not yet written: no file is made.
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "found.schedule")
        process = subprocess.Popen([BINARY, "--search", "--passes=2", f"--schedule-out={target}"],
                                   env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True)
        wait_until("search threads", lambda: threads_of(process) > 1)
        process.send_signal(signal.SIGTERM)
        out, err = process.communicate(timeout=DEADLINE_S)
        check(process.returncode == -signal.SIGTERM and out == "",
              f"SIGTERM during the search: status {process.returncode}, stdout {out!r}")
        one_line(err, "rwdemo: SIGTERM: stopped", "SIGTERM during the search")
        check(os.listdir(folder) == [], f"SIGTERM during the search left {os.listdir(folder)}")


def same_file_twice():
    """Two outputs in one file are refused before any work."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "out")
        for args in (["--experiment", "--json", "--trace=/dev/stdout"],
                     ["--experiment", f"--trace={path}"],
                     ["--search", "--readers=1", "--schedule-out=/dev/stdout"]):
            with open(path, "w") as out:
                result = subprocess.run([BINARY, *args], env=ENV, stdout=out,
                                        stderr=subprocess.PIPE, text=True, timeout=DEADLINE_S)
            check(result.returncode == 2, f"{args}: status {result.returncode}")
            one_line(result.stderr, "the same file as standard output", str(args))
            check(os.path.getsize(path) == 0, f"{args}: {os.path.getsize(path)} bytes written")


SCHEDULE = ("rwdemo schedule 1\nvariant drain_skipped\nshape 1 reader, 1 writer, 1 pass\n"
            "R0 BeginRead FState.load\n")


def replay_inputs():
    """Each input gets one line and its status, at once."""
    with tempfile.TemporaryDirectory() as folder:
        def file(name, content):
            path = os.path.join(folder, name)
            with open(path, "wb") as out:
                out.write(content)
            return path

        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        loop = os.path.join(folder, "loop")
        os.symlink(loop, loop)
        good = file("good.schedule", SCHEDULE.encode())
        rows = [
            # name, --replay=, stdin, status, what the one line says (None: a verdict)
            ("a FIFO that is not standard input", fifo, subprocess.DEVNULL, 2,
             "not a regular file"),
            ("/dev/zero", "/dev/zero", subprocess.DEVNULL, 2, "not a regular file"),
            ("a folder", folder, subprocess.DEVNULL, 2, "Is a directory"),
            ("a symbolic link loop", loop, subprocess.DEVNULL, 2,
             "Too many levels of symbolic links"),
            ("a missing file", os.path.join(folder, "missing"), subprocess.DEVNULL, 2,
             "No such file or directory"),
            ("a 1 MB line", file("long", SCHEDULE.encode() + b"R0 " * 350000 + b"\n"),
             subprocess.DEVNULL, 2, ":5: a line longer than 4096 bytes"),
            ("NUL bytes", file("nul", SCHEDULE.encode() + b"R0 Begin\0Read FState.load\n"),
             subprocess.DEVNULL, 3, "R0 Begin\\x00Read"),
            ("a byte order mark", file("bom", b"\xef\xbb\xbf" + SCHEDULE.encode()),
             subprocess.DEVNULL, 0, None),
            ("standard input as -", "-", open(good, "rb"), 0, None),
            ("/dev/zero as standard input", "-", open("/dev/zero", "rb"), 2,
             "-:1: a line longer than 4096 bytes"),
        ]
        if not ROOT:
            unreadable = file("unreadable", SCHEDULE.encode())
            os.chmod(unreadable, 0)
            rows.append(("an unreadable file", unreadable, subprocess.DEVNULL, 2,
                         "Permission denied"))
        for name, path, stdin, status, says in rows:
            result = subprocess.run([BINARY, f"--replay={path}"], env=ENV, stdin=stdin,
                                    capture_output=True, timeout=DEADLINE_S)
            err = result.stderr.decode(errors="replace")
            check(result.returncode == status, f"{name}: status {result.returncode}: {err!r}")
            if says is None:
                check(result.stdout.startswith(b"drain_skipped,") and err == "",
                      f"{name}: {result.stdout!r} {err!r}")
            else:
                one_line(err, says, name)
                check(b"\0" not in result.stderr, f"{name}: a raw NUL on stderr")
        # A pipe read as standard input, also named by its path.
        piped = subprocess.run([BINARY, "--replay=/dev/stdin"], env=ENV, input=SCHEDULE,
                               capture_output=True, text=True, timeout=DEADLINE_S)
        check(piped.returncode == 0 and piped.stdout.startswith("drain_skipped,"),
              f"a pipe as /dev/stdin: {piped.returncode} {piped.stderr!r}")
        dead_outputs(good)


def dead_outputs(good):
    """A stdout that cannot be written is said on stderr; SIGPIPE never
    kills; a dead stderr keeps the status."""
    for args in (["--search", "--readers=1"], [f"--replay={good}"], ["--help"], ["--version"]):
        with open("/dev/full", "w") as full:
            result = subprocess.run([BINARY, *args], env=ENV, stdout=full,
                                    stderr=subprocess.PIPE, text=True, timeout=DEADLINE_S)
        check(result.returncode == 1, f"{args} to /dev/full: status {result.returncode}")
        one_line(result.stderr, "No space left on device", f"{args} to /dev/full")
        # A pipe whose reader is gone, SIGPIPE left to its default.
        read_end, write_end = os.pipe()
        os.close(read_end)
        result = subprocess.run([BINARY, *args], env=ENV, stdout=write_end,
                                stderr=subprocess.PIPE, text=True, timeout=DEADLINE_S,
                                restore_signals=True)
        os.close(write_end)
        check(result.returncode == 1, f"{args} to a dead pipe: status {result.returncode}")
        one_line(result.stderr, "Broken pipe", f"{args} to a dead pipe")
    read_end, write_end = os.pipe()
    os.close(read_end)
    result = subprocess.run([BINARY, "--search", "--readers=9"], env=ENV,
                            stdout=subprocess.PIPE, stderr=write_end, timeout=DEADLINE_S)
    os.close(write_end)
    check(result.returncode == 2, f"a refusal to a dead stderr: status {result.returncode}")


write_failures()
signals_midway()
same_file_twice()
replay_inputs()
sys.exit(1 if failures else 0)
