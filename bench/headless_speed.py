#!/usr/bin/env python3
"""How fast each campaign level and PVP match runs headless as a whole process.

Start, loading, the battle played by the automatic player, the hand-over and
the exit: game seconds played per wall-clock second and per second of CPU time
(user and system), the best of --runs runs. Give one game binary or several (a
build before and after a change): their runs alternate board by board, so a
busy machine slows them alike and the columns compare side by side.

    bench/headless_speed.py [--runs N] [--levels 1,10,100] GAME [GAME...]

Prints one line per board, then the lowest and the median speed of each binary
and how many boards run above 1000x.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(game, board, folder):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run([game, "--headless", *board, "--autoplay", "--seed", "1", "--data-dir", folder],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    found = re.search(r" in ([0-9.]+) s", done.stdout)
    if found is None:
        raise RuntimeError(f"{' '.join(board)}: no result from {game}: {done.stdout.strip()}")
    return float(found.group(1)), wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--levels", default="1-100", help="levels, e.g. 1,10,100 or 1-100")
    parser.add_argument("games", nargs="+")
    args = parser.parse_args()

    levels = []
    for part in args.levels.split(","):
        first, _, last = part.partition("-")
        levels.extend(range(int(first), int(last or first) + 1))
    boards = [["--battle", str(level)] for level in levels] + [["--pvp", str(k)] for k in (1, 2, 3)]

    root = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="headless-speed.", dir=root)
    speeds = [([], []) for _ in args.games]
    try:
        header = f"{'board':<11} {'game s':>7}"
        for index in range(len(args.games)):
            header += f" | {'wall x #' + str(index + 1):>10} {'cpu x #' + str(index + 1):>10}"
        print(header, flush=True)
        for board in boards:
            best = [[float("inf"), float("inf")] for _ in args.games]
            simulated = 0.0
            for _ in range(args.runs):
                for index, game in enumerate(args.games):
                    simulated, wall, cpu = run_once(game, board, os.path.join(folder, str(index)))
                    best[index][0] = min(best[index][0], wall)
                    best[index][1] = min(best[index][1], cpu)
            line = f"{' '.join(board).lstrip('-'):<11} {simulated:>7.1f}"
            for index, (wall, cpu) in enumerate(best):
                speeds[index][0].append(simulated / wall)
                speeds[index][1].append(simulated / cpu if cpu > 0 else 0.0)
                line += f" | {simulated / wall:>10.0f} {speeds[index][1][-1]:>10.0f}"
            print(line, flush=True)
        for index, game in enumerate(args.games):
            wall, cpu = speeds[index]
            print(f"#{index + 1} {game}: wall x lowest {min(wall):.0f}, median {statistics.median(wall):.0f}; "
                  f"cpu x lowest {min(cpu):.0f}, median {statistics.median(cpu):.0f}; "
                  f"above 1000x: wall {sum(1 for x in wall if x > 1000)}, cpu {sum(1 for x in cpu if x > 1000)} "
                  f"of {len(cpu)} boards")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
