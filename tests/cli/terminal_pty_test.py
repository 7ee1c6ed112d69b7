#!/usr/bin/env python3
"""Terminal play through a pseudo-terminal: the end frame and the terminal's mode.

usage: terminal_pty_test.py SLUICE_CLI LEVELS_DIR
The game runs with the pty as its controlling terminal, so Ctrl+C arrives as
SIGINT exactly as at a keyboard. Reads wait for the text they expect (with a
long limit that only turns a hang into a failure); nothing sleeps.
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import termios

cli, levels = sys.argv[1], sys.argv[2]
door_mat = os.path.join(levels, "1-door-mat.json")
HELP = b"q to quit"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL " + what)


def start():
    master, slave = os.openpty()

    def own_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen([cli, "play", door_mat, "--interactive"], stdin=slave, stdout=slave, stderr=slave,
                             preexec_fn=own_terminal, close_fds=True, env=dict(os.environ, ALSOFT_DRIVERS="null"))
    return child, master, slave


def read_until(master, marker, seen=b""):
    while marker not in seen:
        ready, _, _ = select.select([master], [], [], 30)
        if not ready:
            return seen, False
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the child closed its side
            return seen, False
        if not chunk:
            return seen, False
        seen += chunk
    return seen, True


def finish(child):
    """The exit status, or None (and the child stopped) when it does not end."""
    try:
        return child.wait(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        return None


def raw(slave):
    lflag = termios.tcgetattr(slave)[3]
    return not (lflag & termios.ECHO) and not (lflag & termios.ICANON)


def cooked(slave):
    lflag = termios.tcgetattr(slave)[3]
    return bool(lflag & termios.ECHO) and bool(lflag & termios.ICANON)


# A win: Esc on its own, then the solving push ('w'), which must not be eaten.
child, master, slave = start()
seen, ok = read_until(master, HELP)
check(ok, "the first frame is drawn")
check(raw(slave), "keys are read raw while playing")
os.write(master, b"\x1bw")
seen, ok = read_until(master, b"Solved!\r\n", seen)
check(ok, "the push after Esc solves the puzzle: " + seen.decode("utf-8", "replace")[-400:])
check(finish(child) == 0, "a solved run exits 0")
text = seen.decode("utf-8").replace("\r\n", "\n")
last_frame = text[text.rfind("1-Door Mat"):]
for line in ["#╺━╸#", "##v##", "wet 1/1  exit open"]:
    check(line + "\n" in last_frame, f"the end frame shows {line!r}: {last_frame!r}")
check(last_frame.rstrip().endswith("Solved!"), "Solved! comes after the solved board")
check(cooked(slave), "echo and line mode are back after a win")
os.close(master)
os.close(slave)

# Ctrl+C: the run dies of SIGINT with the terminal put back.
child, master, slave = start()
seen, ok = read_until(master, HELP)
check(ok and raw(slave), "raw before Ctrl+C")
os.write(master, b"\x03")
check(finish(child) == -signal.SIGINT, "Ctrl+C ends the run by SIGINT")
check(cooked(slave), "echo and line mode are back after Ctrl+C")
os.close(master)
os.close(slave)

# 'q' quits at once, also restoring the mode.
child, master, slave = start()
seen, ok = read_until(master, HELP)
os.write(master, b"q")
check(finish(child) == 0 and cooked(slave), "q quits with the terminal put back")
os.close(master)
os.close(slave)

sys.exit(1 if failures else 0)
