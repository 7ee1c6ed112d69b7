#!/usr/bin/env python3
"""The puzzle search proposes only boards that the game itself wins.

usage: puzzle_search_test.py TMP_DIR SLUICE_CLI SEARCH_SCRIPT
A few rounds on a small seed: the board it writes must load, its solution
must win in `sluice-cli play`, and its par must be no shorter than the seed's.
"""
import json
import os
import subprocess
import sys

tmp, cli, search = sys.argv[1], sys.argv[2], sys.argv[3]
tmp = os.path.join(tmp, "puzzle-search")
os.makedirs(tmp, exist_ok=True)
seed = os.path.join(tmp, "seed.json")
with open(seed, "w") as f:
    json.dump({"name": "1-Seed", "board": ["$$$$$$$", "$d**D*$", "$*h*h*$", "$*****$", "$$$*$$$"],
               "exit": {"at": [3, 4], "facing": "up"}}, f)
out = os.path.join(tmp, "best.json")

seed_par = json.loads(subprocess.run([cli, "solve", seed], capture_output=True, text=True, check=True).stdout)["steps"]
run = subprocess.run([sys.executable, search, seed, "--out", out, "--cli", cli, "--rounds", "4", "--workers", "2",
                      "--random", "7", "--trim"], capture_output=True, text=True, timeout=600)
assert run.returncode == 0, run.stderr
with open(out) as f:
    best = json.load(f)
assert best["par"] >= seed_par, (best["par"], seed_par)
assert len(best["solution"]) == best["par"], best
played = subprocess.run([cli, "play", out, "--moves", best["solution"]], capture_output=True, text=True, timeout=120)
assert played.returncode == 0, played.stderr
assert json.loads(played.stdout)["won"] is True, played.stdout

# A seed that cannot be solved is refused, not searched.
stuck = os.path.join(tmp, "stuck.json")
with open(stuck, "w") as f:
    json.dump({"name": "1-Stuck", "board": ["$$$$$$$", "$d$$D*$", "$*****$", "$$$*$$$"],
               "exit": {"at": [3, 3], "facing": "up"}}, f)
run = subprocess.run([sys.executable, search, stuck, "--out", out, "--cli", cli, "--rounds", "1"],
                     capture_output=True, text=True, timeout=120)
assert run.returncode != 0 and "not solvable" in run.stderr, (run.returncode, run.stderr)
print("puzzle search: ok")
