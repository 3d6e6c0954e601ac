#!/usr/bin/python3
"""Drives the real program through AT-SPI, as a screen reader or a GUI test
tool would: finds the window, presses "Randomize" through its action, waits
for a tick that shows the refill, and reads the list's name and its lines.

    accessibility_client.py RWDEMO

Needs a display and a D-Bus session bus (the AT-SPI bus is started on
demand). Starts the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, ends it
with SIGTERM and exits 0 when every check held. Each wait polls the
accessible tree until it holds, with a deadline.
"""
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi

DEADLINE_S = 30
CAPTION = re.compile(r"^Data from thread #([0-9])$")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, diagnose=lambda: ""):
    """Returns probe()'s first true result; fails after the deadline."""
    end = time.monotonic() + DEADLINE_S
    while True:
        try:
            result = probe()
        except Exception:  # the tree changes under us while the program starts
            result = None
        if result:
            return result
        if time.monotonic() > end:
            fail(f"timed out waiting for {what} {diagnose()}")
        time.sleep(0.05)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def fresh(accessible):
    """Drops what the client library cached, so the next read asks the program."""
    accessible.clear_cache()
    return accessible


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in children(fresh(desktop)):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def child_by_role(parent, role, name=None):
    # By the role's value: its name changes between AT-SPI versions ("push
    # button" became "button").
    for child in children(fresh(parent)):
        if child is not None and child.getRole() == role and (name is None or child.name == name):
            return child
    return None


def list_state(window, listbox):
    """The list's name, the label's name and the list's lines, read afresh."""
    label = child_by_role(window, pyatspi.ROLE_LABEL)
    lines = [fresh(item).name for item in children(fresh(listbox))]
    return fresh(listbox).name, (label.name if label else None), lines


def whole_numbers(lines):
    try:
        values = [int(line) for line in lines]
    except ValueError:
        return None
    return values if all(-1000 <= value <= 999 for value in values) else None


def applications_seen():
    try:
        desktop = fresh(pyatspi.Registry.getDesktop(0))
        return [(a.name, a.get_process_id()) for a in children(desktop) if a is not None]
    except Exception as error:  # a diagnosis only
        return f"(could not list: {error})"


def check(program):
    application = wait_for(f"the program (pid {program.pid}) on the AT-SPI bus",
                           lambda: find_application(program.pid),
                           lambda: f"applications seen: {applications_seen()}")
    window = wait_for('a frame named "Form1"', lambda: child_by_role(application, pyatspi.ROLE_FRAME, "Form1"))
    print(f"window: role {window.getRoleName()!r}, name {window.name!r}")
    button = wait_for('a push button named "Randomize"',
                      lambda: child_by_role(window, pyatspi.ROLE_PUSH_BUTTON, "Randomize"))
    listbox = wait_for("a list", lambda: child_by_role(window, pyatspi.ROLE_LIST))

    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    press = next((i for i, name in enumerate(names) if name in ("Press", "press", "click")), None)
    if press is None:
        fail(f"the button offers no press action: {names}")
    if not action.doAction(press):
        fail("the press action was refused")
    print(f"pressed Randomize through its action {names[press]!r}")

    # Every sample is 0 until the refill; a tick showing any other value came
    # after it. 100 samples of a refill are all 0 with a chance of 2000^-100.
    def refilled_tick():
        name, label, lines = list_state(window, listbox)
        values = whole_numbers(lines)
        if CAPTION.match(name or "") and len(lines) == 100 and values and any(values):
            return name, label, lines
        return None

    name, label, lines = wait_for("a tick that shows the refill", refilled_tick)
    if name != label:
        fail(f"the list is named {name!r} but the caption reads {label!r}")
    print(f"list {name!r}: {len(lines)} whole numbers from -1000 to 999, e.g. {lines[:5]}")

    # The name keeps in step: the next tick names the next reader.
    shown = int(CAPTION.match(name).group(1))
    following = f"Data from thread #{(shown + 1) % 10}"
    wait_for(f"the list to be named {following!r}", lambda: list_state(window, listbox)[0] == following)
    print(f"next tick: list named {following!r}")


def main():
    binary = sys.argv[1]
    # The AT-SPI bus and its registry first: a program that starts while they
    # are still coming up may find no bus and stay out of the tree.
    wait_for("the AT-SPI registry", lambda: fresh(pyatspi.Registry.getDesktop(0)).childCount >= 0)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([binary], env=environment)
    try:
        check(program)
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
        status = program.wait(timeout=DEADLINE_S)
    if status != 0:
        fail(f"exit status {status} after SIGTERM")
    print("closed with exit status 0")


if __name__ == "__main__":
    main()
