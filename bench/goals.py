#!/usr/bin/env python3
"""The performance goals' figures from one run, one benchmark after the other.

usage: python3 bench/goals.py [BUILD_DIR] (default build, a Release tree with its benchmarks)

Prints one line per figure with the command that made it, then the raw outputs' folder. The
Godot 3 figures come from bench/peers/run.sh and bench/peers/windowed.sh, which install the peer
where they can and say when it was skipped; callgrind's count needs valgrind and is left out
without it.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
OUT = tempfile.mkdtemp(prefix="plankrun-goals-")
GAME = os.path.join(BUILD, "app", "plankrun")
QUIET = ["--promo-url", "none", "--ads", "off"]


def run(name, argv, env=None):
    """Runs argv, keeps its output as OUT/name.txt and returns it."""
    full_env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    full_env.update(env or {})
    done = subprocess.run(argv, cwd=ROOT, env=full_env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, check=False)
    with open(os.path.join(OUT, name + ".txt"), "w", encoding="utf-8") as out:
        out.write(done.stdout)
    return done.stdout


def bench(name, binary, filt, env=None):
    """Runs a Google Benchmark binary; returns {benchmark name: its fields and counters}."""
    path = os.path.join(OUT, name + ".json")
    run(name, [os.path.join(BUILD, "bench", binary), "--benchmark_filter=" + filt,
               "--benchmark_out_format=json", "--benchmark_out=" + path], env)
    try:
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError):
        return {}
    return {row["name"]: row for row in rows}


def peak_mb(name, argv):
    """Peak resident memory of a command in MB, by GNU time."""
    out = run(name, ["/usr/bin/time", "-f", "peak_kb %M"] + argv)
    found = re.findall(r"peak_kb (\d+)", out)
    return int(found[-1]) / 1024 if found else float("nan")


def show(goal, figure, command):
    print(f"{goal}: {figure}\n    ({command})", flush=True)


def main():
    if not os.path.exists(GAME):
        sys.exit(f"no game at {GAME}: build it first (bash scripts/build.sh build "
                 "-DCMAKE_BUILD_TYPE=Release)")
    data = tempfile.mkdtemp(prefix="data-", dir=OUT)

    # 1. The headless frame.
    line = run("peers_headless", ["bash", "bench/peers/run.sh", "200000"]).strip().splitlines()
    show("headless CPU per frame", line[-1] if line else "no output", "bench/peers/run.sh 200000")
    if shutil.which("valgrind"):
        out = run("callgrind", ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                "--collect-atstart=no",
                                "--toggle-collect=engine::Runtime::Frame(float)", GAME,
                                "--headless", "--autoplay", "--skill", "1", "--seed", "1",
                                "--frames", "20000", "--data-dir", data] + QUIET)
        found = re.findall(r"Collected : (\d+)", out)
        figure = f"{int(found[-1]) / 20000 / 1000:.1f}k instructions a frame" if found else "?"
        show("headless instructions per frame", figure,
             "valgrind --tool=callgrind over 20,000 bot frames")
    rows = bench("physics", os.path.join("physics", "bench_physics"), "BM_LevelStep")
    for name, row in sorted(rows.items()):
        show("engine layer against bare Bullet, " + name, f"{row.get('ratio', 0):.2f}x",
             "build/bench/physics/bench_physics")
    out = run("bot_trace", ["bash", "bench/bot_trace/check.sh"])
    show("the bot plays as before", " / ".join(out.strip().splitlines()[-2:]),
         "bench/bot_trace/check.sh")

    # 2. Drawn frames.
    for binary, filt in ((os.path.join("window", "bench_window"), "DrawnLevel"),
                         (os.path.join("window", "bench_screens"), ".")):
        rows = bench(os.path.basename(binary), binary, filt)
        for name, row in sorted(rows.items()):
            show("main-thread CPU, " + name, f"{row.get('main_cpu_median_us', 0) / 1000:.2f} ms",
                 f"build/bench/{binary}")
    line = run("peers_windowed", ["bash", "bench/peers/windowed.sh"]).strip().splitlines()
    show("windowed CPU, 600 frames", line[-1] if line else "no output", "bench/peers/windowed.sh")

    # 3. Cold start: the benchmark launches each way with the shader cache on and off.
    rows = bench("startup", os.path.join("window", "bench_window"), "TimeToFirst")
    row = next(iter(rows.values()), {})
    for what, key in (("from the boot", "boot"),
                      ("straight into a level, high graphics on", "game"),
                      ("straight into a level, high graphics off", "game_off")):
        warm, cold = row.get(key + "_median_ms", 0), row.get(key + "_cold_median_ms", 0)
        show(f"first frame {what}, warm / cold shader cache",
             f"{warm:.0f} / {cold:.0f} ms ({cold / warm if warm else 0:.2f}x)",
             "build/bench/window/bench_window --benchmark_filter=TimeToFirst")
    for what, key in (("one small program", "bare_1_program"),
                      ("each of three small programs", "bare_3_programs")):
        warm, cold = row.get(key + "_median_ms", 0), row.get(key + "_cold_median_ms", 0)
        show(f"floor: the bare window drawing a triangle with {what}, warm / cold shader cache",
             f"{warm:.0f} / {cold:.0f} ms ({cold / warm if warm else 0:.2f}x)",
             "the same run, bench_bare_window --programs N")

    # 4. Memory.
    rows = bench("peak_headless", os.path.join("game", "bench_game"), "PeakMemory")
    for name, row in rows.items():
        show("headless peak memory, " + name, f"{row.get('peak_rss_mb', 0):.1f} MB",
             "build/bench/game/bench_game --benchmark_filter=PeakMemory")
    if shutil.which("godot3-server"):
        peer = os.path.join(HERE, "peers", "godot")
        godot = peak_mb("peak_godot", ["godot3-server", "--path", peer, "--fixed-fps", "60", "--",
                                       "frames=3600"])
        show("headless peak memory, the Godot 3 peer", f"{godot:.1f} MB",
             "/usr/bin/time -f %M godot3-server --path bench/peers/godot -- frames=3600")
    bare_exe = os.path.join(BUILD, "bench", "window", "bench_bare_window")
    bare = peak_mb("peak_bare", [bare_exe])
    run("bare_one_cache", [bare_exe, "--programs", "1"])  # its program into the shader cache
    one = peak_mb("peak_bare_one", [bare_exe, "--programs", "1"])
    game = peak_mb("peak_windowed", [GAME, "--data-dir", tempfile.mkdtemp(dir=OUT), "--scene",
                                     "2", "--autoplay", "--seed", "1", "--frames", "600"])
    show("windowed peak memory", f"{game:.1f} MB against the bare window's {bare:.1f} MB "
         f"({game / bare:.2f}x)", "/usr/bin/time -f %M on bench_bare_window and plankrun")
    show("floor: the bare window drawing one triangle with one small program",
         f"{one:.1f} MB ({one / bare:.2f}x the bare window; the game {game / one:.2f}x it)",
         "/usr/bin/time -f %M bench_bare_window --programs 1, the shader cache warm")

    # 5. Steady frames.
    rows = bench("level_frame", os.path.join("game", "bench_game"), "LevelFrame")
    for name, row in rows.items():
        show("main-thread allocations after 1,000 frames, " + name,
             f"{row.get('steady_main_mallocs_after_1000', -1):.0f}",
             "build/bench/game/bench_game --benchmark_filter=LevelFrame")
    rows = bench("pref_write", os.path.join("storage", "bench_storage"), "BM_SetIntPaced/16000")
    for name, row in rows.items():
        show("preference write, 16 ms apart", f"p99 {row.get('p99_us', 0):.1f} us, median "
             f"{row.get('median_us', 0):.1f} us", "build/bench/storage/bench_storage")
    print(f"raw outputs: {OUT}")


if __name__ == "__main__":
    main()
