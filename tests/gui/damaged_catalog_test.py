#!/usr/bin/python3
"""The clock with a damaged German catalog, each in a portable copy with its own copy of the
build's locale folder, under LANGUAGE=de (C.UTF-8, so no locale is installed):

- the hash table's size (bytes 20-23) set to ff ff ff 7f, the catalog cut in half, a FIFO
  in its place, and a 10 MB catalog with every text 2,000 times over: `tessaron --help`
  ends within 2 s and the real window comes within 2 s, both in English (our words and
  Qt's own), with one line on stderr naming the catalog;
- with LANGUAGE=de:fr the next language, French, is used instead;
- a catalog whose translation drops a placeholder shows that text in English, with its
  value, and the others still in German;
- and the catalogs as built: German with Qt's own German words, and, under LC_ALL=C,
  English in both even with LANGUAGE=de.

Usage: damaged_catalog_test.py BUILD_DIR
"""

import gettext
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Report, application, program_folder, start_program,  # noqa: E402
                     stop_process, under_accessibility_bus, wait_for_window, wait_until, walk)

DEADLINE = 2.0  # seconds from start to the help printed, or to the window shown
CATALOG = os.path.join("locale", "de", "LC_MESSAGES", "tessaron.mo")
REFUSED_ARGUMENT = "Unknown argument '%1'."
NO_ARGUMENTS = "The clock takes no arguments; try 'tessaron --help'."
DESCRIPTION = ("A binary clock: the time as dots, one per bit. It takes no other arguments;\n"
               "everything is set from its Options menu.")

report = Report()
check = report.check


def catalog_of(build, language):
    """The built catalog of `language` as {English: translation}, header included."""
    path = os.path.join(build, "locale", language, "LC_MESSAGES", "tessaron.mo")
    with open(path, "rb") as f:
        return dict(gettext.GNUTranslations(f)._catalog)


def mo_bytes(texts):
    """A catalog of `texts` without a hash table, which gettext searches by halves."""
    keys = sorted(texts, key=lambda k: k.encode())
    originals = [k.encode() for k in keys]
    translations = [texts[k].encode() for k in keys]
    n = len(keys)
    at = 28 + 16 * n
    tables, data = [b"", b""], b""
    for side, strings in enumerate((originals, translations)):
        for s in strings:
            tables[side] += struct.pack("<II", len(s), at + len(data))
            data += s + b"\0"
    return struct.pack("<7I", 0x950412DE, 0, n, 28, 28 + 8 * n, 0, at) + tables[0] + tables[1] + data


def damage_hash_size(path, _build):
    with open(path, "r+b") as f:
        f.seek(20)
        f.write(b"\xff\xff\xff\x7f")


def damage_truncate(path, _build):
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


def damage_fifo(path, _build):
    os.remove(path)
    os.mkfifo(path)


def damage_huge(path, build):
    texts = {k: (v if k == "" else v * 2000) for k, v in catalog_of(build, "de").items()}
    with open(path, "wb") as f:
        f.write(mo_bytes(texts))


def damage_placeholder(path, build):
    texts = catalog_of(build, "de")
    texts[REFUSED_ARGUMENT] = texts[REFUSED_ARGUMENT].replace("%1", "")
    with open(path, "wb") as f:
        f.write(mo_bytes(texts))


DAMAGES = [
    ("hash-table size ff ff ff 7f", damage_hash_size),
    ("cut in half", damage_truncate),
    ("a FIFO", damage_fifo),
    ("10 MB, every text 2,000 times over", damage_huge),
]


def copy_with_catalogs(work, build, name, damage=None):
    """A portable copy of the clock with a copy of the locale folder, its German catalog
    damaged by `damage`."""
    folder = program_folder(os.path.join(work, name), build)
    shutil.copytree(os.path.join(build, "locale"), os.path.join(folder, "locale"))
    if damage is not None:
        damage(os.path.join(folder, CATALOG), build)
    return folder


def run_clock(folder, args, env):
    """(seconds taken or None past the deadline, status, stdout, stderr)."""
    started = time.monotonic()
    proc = subprocess.Popen([os.path.join(folder, "tessaron"), *args], cwd=folder,
                            env={"PATH": "/usr/bin:/bin", "HOME": folder, "LANG": "C.UTF-8",
                                 **env},
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        stop_process(proc)
        return None, None, "", ""
    return time.monotonic() - started, proc.returncode, out.decode(), err.decode()


def short(name):
    """A folder name for a case: its first word."""
    return name.split()[0].strip(",-")


def lines_naming(text, path):
    return [line for line in text.splitlines() if path in line]


def help_texts(work, build):
    """What --help prints, in each case, and how long it takes."""
    texts = {"en": {DESCRIPTION: DESCRIPTION}, "de": catalog_of(build, "de"),
             "fr": catalog_of(build, "fr")}
    usage = {"en": "Usage:", "de": "Aufruf:", "fr": "Utilisation"}  # Qt's own word

    def speaks(out, language):
        """Qt's words and ours both in `language`."""
        return (out.startswith(usage[language])
                and texts[language][DESCRIPTION].split("\n")[0] in out)

    for name, damage in DAMAGES:
        folder = copy_with_catalogs(work, build, "help-" + short(name), damage)
        path = os.path.join(folder, CATALOG)
        taken, status, out, err = run_clock(folder, ["--help"], {"LANGUAGE": "de"})
        check(f"{name}: --help ends within {DEADLINE} s with status 0",
              taken is not None and status == 0, f"taken {taken}, status {status}, {err!r}")
        check(f"{name}: --help in English, Qt's words too", speaks(out, "en"), repr(out[:200]))
        check(f"{name}: one line on stderr names the catalog",
              len(err.splitlines()) == 1 and len(lines_naming(err, path)) == 1, repr(err))
        if damage is damage_hash_size:
            _, status, out, err = run_clock(folder, ["--help"], {"LANGUAGE": "de:fr"})
            check(f"{name}: with LANGUAGE=de:fr, French", status == 0 and speaks(out, "fr"),
                  repr(out[:200]))

    folder = copy_with_catalogs(work, build, "help-built")
    _, status, out, err = run_clock(folder, ["--help"], {"LANGUAGE": "de"})
    check("the catalog as built: German, Qt's words too, not a word on stderr",
          status == 0 and speaks(out, "de") and err == "", repr(out[:200]) + repr(err))
    _, status, out, err = run_clock(folder, ["--help"], {"LC_ALL": "C", "LANGUAGE": "de"})
    check("LC_ALL=C LANGUAGE=de: English, Qt's words too",
          status == 0 and speaks(out, "en") and err == "", repr(out[:200]))

    folder = copy_with_catalogs(work, build, "help-placeholder", damage_placeholder)
    _, status, out, err = run_clock(folder, ["bogus"], {"LANGUAGE": "de"})
    check("a translation without the placeholder: that text in English with its value, "
          "the next in German",
          status is not None and status > 0 and "Unknown argument 'bogus'." in err
          and texts["de"][NO_ARGUMENTS] in err, repr(err))


def menus(pyatspi, app):
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_MENU_BAR:
            return [menu.name for menu in node]
    return None


def windows(pyatspi, work, build, display, env):
    """The real clock with each damaged catalog: its window, in English."""
    for name, damage in DAMAGES:
        folder = copy_with_catalogs(work, build, "window-" + short(name), damage)
        log = os.path.join(work, short(name) + ".log")
        started = time.monotonic()
        proc = start_program(folder, display, {**env, "LANGUAGE": "de"}, log_path=log)
        try:
            try:
                wait_for_window(display, "Tessaron", proc, timeout=DEADLINE)
                check(f"{name}: the window comes within {DEADLINE} s", True)
            except Exception as e:  # noqa: BLE001  the window's absence is the finding
                check(f"{name}: the window comes within {DEADLINE} s", False,
                      f"{e} after {time.monotonic() - started:.1f} s; see {log}")
                continue
            app = application(pyatspi, proc)
            try:
                shown = wait_until(lambda: menus(pyatspi, app), 10, 0.2, "the menu bar")
            except TimeoutError:
                shown = None
            check(f"{name}: the menu bar reads Options and Help", shown == ["Options", "Help"],
                  f"menus {shown}")
            check(f"{name}: running", proc.poll() is None, f"status {proc.returncode}")
        finally:
            stop_process(proc)
        with open(log, errors="replace") as f:
            named = lines_naming(f.read(), os.path.join(folder, CATALOG))
        check(f"{name}: one line names the catalog", len(named) == 1, f"{named}; see {log}")


def main():
    build = os.path.abspath(sys.argv[1])
    under_accessibility_bus(build, "tessaron-catalogs-",
                            lambda _pyatspi, work, *_: help_texts(work, build), windows)
    return report.summary()


if __name__ == "__main__":
    sys.exit(main())
