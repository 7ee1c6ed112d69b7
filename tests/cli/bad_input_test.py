#!/usr/bin/env python3
"""Bad input to sluice-cli and sluice: each case's exit status and message.

usage: bad_input_test.py TMP_DIR LEVELS_DIR SLUICE_CLI [SLUICE]
A refused file or option must cost one line and no waiting: every run has a
generous time limit only so that a hang fails instead of stalling the suite.
"""
import json
import os
import subprocess
import sys

tmp, levels, cli = sys.argv[1], sys.argv[2], sys.argv[3]
sluice = sys.argv[4] if len(sys.argv) > 4 else None
tmp = os.path.join(tmp, "bad-input")
os.makedirs(tmp, exist_ok=True)
door_mat = os.path.join(levels, "1-door-mat.json")


def level(file, board, exit_at, facing="up", **extras):
    path = os.path.join(tmp, file)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(dict(board=board, exit={"at": exit_at, "facing": facing}, **extras), f, ensure_ascii=False)
    return path


def square(n):
    return ["$" * n] + ["$" + "*" * (n - 2) + "$"] * (n - 2) + ["$" * (n // 2) + "*" + "$" * (n - n // 2 - 1)]


small = ["$$$$$", "$a*A$", "$***$", "$$*$$"]
big = level("big.json", square(30), [15, 29])
huge = level("huge.json", square(2000), [1000, 1999])
inside_exit = level("inside-exit.json", small, [2, 3], pieces=[{"cells": [{"at": [2, 2]}]}])
high = level("high.json", small, [2, 3], pieces=[{"cells": [{"at": [1, 2, -50]}]}])
apart = level("apart.json", small, [2, 3], pieces=[{"cells": [{"at": [1, 2]}, {"at": [3, 2]}]}])
on_line = level("on-line.json", small, [2, 3], pieces=[{"cells": [{"at": [1, 2]}, {"at": [1, 2, -1]},
                                                                   {"at": [2, 2, -1]}]}])
accented = level("accented.json", ["$$$$$", "$a*A$", "$*é*$", "$$*$$"], [2, 3])
# Puzzles named so that a file made from the name would land outside its
# folder, or over one of the game's own scenes.
escaping = os.path.join(tmp, "escaping")
os.makedirs(os.path.join(escaping, "levels"), exist_ok=True)
escaped = os.path.join(os.path.dirname(tmp), "escaped")  # where the names below lead from tmp/*-out
for stale in (escaped + ".hints", escaped + ".png"):
    if os.path.exists(stale):
        os.remove(stale)
with open(os.path.join(escaping, "levels", "escape.json"), "w", encoding="utf-8") as f:
    json.dump(dict(name="../../escaped", board=small, exit={"at": [2, 3], "facing": "up"}, solution="U", par=1), f)
with open(os.path.join(escaping, "levels", "index.json"), "w", encoding="utf-8") as f:
    json.dump({"puzzles": ["escape.json"]}, f)
intro = level("intro.json", small, [2, 3], name="Intro")
island = level("island.json", small, [2, 3], name="Island")
fifo = os.path.join(tmp, "fifo.json")
if not os.path.exists(fifo):
    os.mkfifo(fifo)
missing_folder = os.path.join(tmp, "no-such-folder")

ONE_LINE = True
cases = [
    # (command line, status, stream, text in it, one line only)
    ([cli], 2, "err", "no command given", False),
    ([cli], 2, "err", "sluice-cli save show", False),
    ([cli, "--help"], 0, "out", "sluice-cli play LEVEL.json", False),
    ([cli, "--help"], 0, "out", "sluice-cli save write FILE", False),
    ([cli, "play", "--help"], 0, "out", "sluice-cli play LEVEL.json --interactive", False),
    ([cli, "save", "--help"], 0, "out", "sluice-cli save show [FILE]", False),
    ([cli, "frob"], 2, "err", "unknown command 'frob'", False),
    ([cli, "play", big, "--moves", ""], 2, "err", "big.json: board: has 30 rows; a board is at most 24 x 24 cells", ONE_LINE),
    ([cli, "play", huge, "--moves", ""], 2, "err", "huge.json: 4008057 bytes; a puzzle file is at most 256 KiB", ONE_LINE),
    ([cli, "play", inside_exit, "--moves", ""], 2, "err",
     "inside-exit.json: pieces[0].cells[0]: [2, 2] is in the way of the player walking in through the exit", ONE_LINE),
    ([cli, "play", high, "--moves", ""], 2, "err",
     "high.json: pieces[0].cells[0]: [1, 2, -50] floats above the board; the highest level is -1", ONE_LINE),
    ([cli, "play", apart, "--moves", ""], 2, "err",
     "apart.json: pieces[0].cells[1]: [3, 2] does not touch the rest of its piece", ONE_LINE),
    ([cli, "play", on_line, "--moves", ""], 2, "err",
     "on-line.json: pieces[0].cells[2]: [2, 2, -1] is in the way of the player walking in", ONE_LINE),
    ([cli, "play", accented, "--moves", ""], 2, "err",
     "accented.json: board line 3: unknown symbol 'é' (U+00E9) at column 3", ONE_LINE),
    ([cli, "play", fifo, "--moves", ""], 2, "err", "fifo.json: not a regular file", ONE_LINE),
    ([cli, "play", os.path.join(tmp, "nothing.json"), "--moves", ""], 2, "err", "nothing.json: no such file", ONE_LINE),
    ([cli, "play", door_mat, "--moves", "U", "--dt", "1e-9"], 2, "err", "--dt needs a frame time in seconds, 0.001 to 0.1", False),
    ([cli, "play", door_mat, "--moves", "U", "--max-seconds", "1e9"], 2, "err", "--max-seconds needs a number of seconds, 0 to 600", False),
    ([cli, "play", door_mat, "--moves", "Ux"], 2, "err", "--moves: bad step 'x' at position 2", ONE_LINE),
    ([cli, "save", "show", fifo], 2, "err", "is not a regular file", ONE_LINE),
    ([cli, "save", "write", os.path.join(missing_folder, "x.dat")], 2, "err", "no folder " + missing_folder, ONE_LINE),
    ([cli, "hints", os.path.join(escaping, "levels"), "--out", os.path.join(tmp, "hints-out")], 2, "err",
     "escape.json: name: '../../escaped' is not a plain file name; no table", ONE_LINE),
    ([cli, "session", "--puzzle", intro], 2, "err", "intro.json: name: 'Intro' is one of the game's own scenes", False),
    ([cli, "session", "--puzzle", island], 2, "err", "island.json: name: 'Island' is one of the game's own scenes", False),
]
if sluice:
    shot = os.path.join(tmp, "shot.png")
    cases += [
        ([sluice, "--screenshot", os.path.join(missing_folder, "x.png")], 2, "err", "no folder " + missing_folder, ONE_LINE),
        ([sluice, "--screenshot", os.path.join(tmp, "x.jpg")], 2, "err", "--screenshot writes PNG pictures", ONE_LINE),
        ([sluice, "--frames", "3"], 2, "err", "sluice: --frames needs --screenshot", ONE_LINE),
        ([sluice, "--level", door_mat, "--screenshot", shot, "--moves", "X"], 2, "err", "sluice: --moves: bad step 'X'", ONE_LINE),
        ([sluice, "--level", os.path.join(tmp, "nothing.json")], 2, "err", "sluice: nothing.json: no such file", ONE_LINE),
        ([sluice, "--level", big], 2, "err", "big.json: board: has 30 rows", ONE_LINE),
        ([sluice, "--level", "1-door mat"], 2, "err", 'no level named "1-door mat"; closest: "1-Door Mat"', ONE_LINE),
        # every listed puzzle refused: no window is opened
        ([sluice, "--level-pictures", os.path.join(tmp, "pictures-out")], 1, "err",
         "escape.json: name: '../../escaped' is not a plain file name; no picture", ONE_LINE,
         {"SLUICE_CONTENT_DIR": escaping}),
    ]

failures = 0
for argv, status, stream, text, one_line, *more in cases:
    env = dict(os.environ, ALSOFT_DRIVERS="null", **(more[0] if more else {}))
    try:
        run = subprocess.run(argv, capture_output=True, timeout=60, stdin=subprocess.DEVNULL, env=env)
    except subprocess.TimeoutExpired:
        print(f"FAIL {argv[1:]}: still running after 60 s")
        failures += 1
        continue
    out = (run.stdout if stream == "out" else run.stderr).decode("utf-8", "replace")
    problems = []
    if run.returncode != status:
        problems.append(f"status {run.returncode}, wanted {status}")
    if text not in out:
        problems.append(f"no {text!r} in {out!r}")
    if "--moves: --moves:" in out:
        problems.append("prefix given twice")
    if one_line and out.count("\n") != 1:
        problems.append(f"{out.count(chr(10))} lines, wanted one")
    if problems:
        failures += 1
        print(f"FAIL {argv[1:]}: " + "; ".join(problems))
for outside in (escaped + ".hints", escaped + ".png"):
    if os.path.exists(outside):
        failures += 1
        print(f"FAIL a puzzle's name wrote {outside}, outside the folder asked for")
if os.path.exists(missing_folder):
    failures += 1
    print(f"FAIL a refused write made the folder {missing_folder}")
print(f"{len(cases) - failures} of {len(cases)} cases hold")
sys.exit(1 if failures else 0)
