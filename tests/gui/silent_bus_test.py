#!/usr/bin/python3
"""The clock with a system bus that takes connections and never answers (a dbus-daemon
stopped with SIGSTOP at DBUS_SYSTEM_BUS_ADDRESS): the seconds dots change on screen every
second for 10 s, and the clock closes at once when asked.

Usage: silent_bus_test.py BUILD_DIR
"""

import hashlib
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Xvfb, die_with_parent, press, program_folder, run_test,  # noqa: E402
                     start, start_program, stop_process, wait_for_window,
                     wait_for_window_manager, x_env)

# Seconds shown, in a row.
SAVED = '255,0,16777215,#FALSE#,#TRUE#,#FALSE#,#FALSE#,0,0,"smallworld.wav",#FALSE#\r\n'
WATCHED_S = 10
# A second is on the dots within a few hundred ms of its start; a frozen clock shows none.
LONGEST_STILL_S = 1.6


def stopped_bus(work):
    """A dbus-daemon at a socket in `work`, stopped: connections queue, unanswered."""
    read_fd, write_fd = os.pipe()
    bus = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_fd}",
         f"--address=unix:path={work}/system_bus_socket"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True, preexec_fn=die_with_parent)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        address = f.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon gave no address")
    os.kill(bus.pid, signal.SIGSTOP)
    return bus, address


def window_pixels(display, window):
    """A digest of the window's pixels (raw, so that no time stamp of a file format counts)."""
    shot = subprocess.run(["import", "-window", window, "rgb:-"], env=x_env(display),
                          capture_output=True, timeout=10, check=True).stdout
    return hashlib.sha1(shot).hexdigest()


def body(work, build, report):
    xvfb = Xvfb()
    bus = proc = wm = None
    try:
        xvfb.start()
        # A window manager, whose Alt+F4 closes the clock.
        wm = start(["openbox"], {"PATH": "/usr/bin:/bin", "DISPLAY": xvfb.display, "HOME": work})
        wait_for_window_manager(xvfb.display)
        bus, address = stopped_bus(work)
        folder = program_folder(work, build, preferences=SAVED)
        proc = start_program(folder, xvfb.display, {"DBUS_SYSTEM_BUS_ADDRESS": address})
        window = wait_for_window(xvfb.display, "Tessaron", proc)
        # From the first frame on: the clock starts listening on the bus a moment after it.
        changes, last, longest = 0, window_pixels(xvfb.display, window), 0.0
        still_since = started = time.monotonic()
        while time.monotonic() - started < WATCHED_S:
            now = window_pixels(xvfb.display, window)
            if now != last:
                changes += 1
                last = now
                still_since = time.monotonic()
            longest = max(longest, time.monotonic() - still_since)
            time.sleep(0.05)
        report.check(f"the dots change every second for {WATCHED_S} s",
                     changes >= WATCHED_S - 1 and longest < LONGEST_STILL_S,
                     f"{changes} changes, the window still for up to {longest:.1f} s")
        asked = time.monotonic()
        press(xvfb.display, window, "alt+F4")
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        report.check("the clock ends within 3 s of being closed",
                     proc.poll() is not None and time.monotonic() - asked < 3,
                     "still running" if proc.poll() is None
                     else f"{time.monotonic() - asked:.1f} s")
    finally:
        stop_process(proc)
        if bus is not None:
            os.kill(bus.pid, signal.SIGCONT)
            stop_process(bus)
        stop_process(wm)
        xvfb.stop()


if __name__ == "__main__":
    sys.exit(run_test(__doc__, "tessaron-silent-bus-", body))
