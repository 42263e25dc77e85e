#!/usr/bin/python3
"""Folders whose names are not UTF-8, with the real clock under Xvfb and LANG=C.UTF-8:

1. A portable copy in "app-\\xe9t\\xe9" (Latin-1 "app-été"): its own Tessa.sav (music
   on) is read at start, the music prompt confirmed has its sound helper play the
   copy's own smallworld.wav, Ctrl+M then Ctrl+P save beside it (nothing under HOME),
   and F1 opens its Help.
2. An installed tree whose XDG_CONFIG_HOME and XDG_DATA_HOME are Latin-1 folders:
   Ctrl+P saves under their bytes, and no name with U+FFFD in it is made anywhere.

Usage: /usr/bin/python3 tests/gui/byte_paths_test.py BUILD_DIR
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402

# Python keeps the bytes that are not UTF-8 as lone surrogates: os.fsencode gives them back.
LATIN1 = os.fsdecode(b"app-\xe9t\xe9")
MUSIC_ON = '255,0,16777215,#FALSE#,#FALSE#,#TRUE#,#FALSE#,0,0,"smallworld.wav",#FALSE#\r\n'
DATA = ("smallworld.wav", "ding.wav", "Tessa.hlp", "TSShortcut.hlp")


def fields(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").rstrip("\r\n").split(",")


def open_files(pid):
    """The files process `pid` holds open, as the kernel names them."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            found.append(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except OSError:
            pass
    return found


def replaced_names(folder):
    """Every path below `folder` whose bytes hold U+FFFD: a name decoded and encoded again."""
    found = []
    for top, dirs, files in os.walk(os.fsencode(folder)):
        found += [os.path.join(top, n) for n in dirs + files if b"\xef\xbf\xbd" in n]
    return found


def portable_copy(work, build, xvfb, pulse, report):
    case = os.path.join(work, "portable")
    os.makedirs(case)
    folder = os.path.join(case, LATIN1)
    os.makedirs(folder)
    for name in ("tessaron", "tessaron_sound") + DATA:
        shutil.copy2(os.path.join(build, name), folder)
    saved = os.path.join(folder, "Tessa.sav")
    with open(saved, "w", newline="") as f:
        f.write(MUSIC_ON)
    music = os.path.join(folder, "smallworld.wav")
    proc = desktop.start_program(folder, xvfb.display, {"PULSE_SERVER": pulse.server})
    try:
        try:
            prompt = desktop.wait_for_window(xvfb.display, "WAV file Input", proc)
        except TimeoutError:
            prompt = None
        report.check("its own Tessa.sav is read at start (the music it saves on asks first)",
                     prompt is not None, f"log: {case}/program.log")
        if prompt is None:
            return
        desktop.press(xvfb.display, prompt, "Return")
        clock = desktop.wait_for_window(xvfb.display, "Tessaron", proc)

        def playing():
            return any(music in open_files(helper)
                       for helper in desktop.children(proc.pid, "tessaron_sound"))
        try:
            desktop.wait_until(playing, 10, 0.05, "the helper playing the copy's music")
            played = True
        except TimeoutError:
            played = False
        report.check("its sound helper plays the copy's own smallworld.wav", played,
                     f"log: {case}/program.log")

        before = os.stat(saved).st_mtime_ns
        desktop.press(xvfb.display, clock, "ctrl+m")  # music off, then saved
        desktop.press(xvfb.display, clock, "ctrl+p")
        try:
            desktop.wait_until(lambda: fields(saved)[5] == "#FALSE#", 10, 0.05, "the save")
        except TimeoutError:
            pass  # the check says it
        elsewhere = os.path.join(case, "home", ".config", "tessaron")
        report.check("Ctrl+P saves beside the copy", fields(saved)[5] == "#FALSE#" and
                     os.stat(saved).st_mtime_ns != before, f"fields {fields(saved)}")
        report.check("and nothing in the user's configuration folder",
                     not os.path.exists(elsewhere), elsewhere)

        desktop.press(xvfb.display, clock, "F1")
        try:
            desktop.wait_for_window(xvfb.display, "Tessaron Help", proc, timeout=10)
            helped = True
        except TimeoutError:
            helped = False
        report.check("F1 opens the copy's Help", helped, f"log: {case}/program.log")
        report.check("no name with U+FFFD is made", not replaced_names(case),
                     replaced_names(case))
    finally:
        desktop.stop_process(proc)


def latin1_xdg_folders(work, build, xvfb, report):
    case = os.path.join(work, "installed")
    root = os.path.join(case, "root")
    for folder, names in (("bin", ("tessaron",)), ("libexec/tessaron", ("tessaron_sound",)),
                          ("share/tessaron", DATA)):
        os.makedirs(os.path.join(root, folder))
        for name in names:
            shutil.copy2(os.path.join(build, name), os.path.join(root, folder))
    config = os.path.join(case, os.fsdecode(b"conf-\xe9"))
    data = os.path.join(case, os.fsdecode(b"data-\xe9"))
    saved = os.path.join(config, "tessaron", "Tessa.sav")
    proc = desktop.start_program(os.path.join(root, "bin"), xvfb.display,
                                 {"XDG_CONFIG_HOME": os.fsencode(config),
                                  "XDG_DATA_HOME": os.fsencode(data)})
    try:
        clock = desktop.wait_for_window(xvfb.display, "Tessaron", proc)
        desktop.press(xvfb.display, clock, "ctrl+p")
        try:
            desktop.wait_until(lambda: os.path.isfile(saved), 10, 0.05, "the save")
        except TimeoutError:
            pass  # the check says it
        report.check("Ctrl+P saves in the Latin-1 XDG_CONFIG_HOME", os.path.isfile(saved),
                     f"log: {root}/program.log")
        report.check("and makes no folder with U+FFFD in its name", not replaced_names(case),
                     replaced_names(case))
    finally:
        desktop.stop_process(proc)


def body(work, build, report):
    xvfb = desktop.Xvfb()
    pulse = desktop.PulseNullSink(os.path.join(work, "pulse"))
    os.makedirs(pulse.folder)
    try:
        xvfb.start()
        pulse.start()
        portable_copy(work, build, xvfb, pulse, report)
        latin1_xdg_folders(work, build, xvfb, report)
    finally:
        pulse.stop()
        xvfb.stop()


if __name__ == "__main__":
    sys.exit(desktop.run_test(__doc__, "tessaron-bytes-", body))
