#!/usr/bin/env python3
"""Compares what the bot did in two traces: the order of its arrivals, scores, plank lengths,
apples, landings and game overs. Frame numbers may differ by a physics step or so; anything else
is a change in how the game plays.

usage: compare_traces.py BEFORE AFTER [--frame-slack N]
BEFORE and AFTER are --trace files or the summaries this script writes with --summary."""
import json
import sys

PLAY_EVENTS = {
    "arrived": ("pillar_id",),
    "score": ("score",),
    "plank_released": ("length",),
    "plank_landed": (),
    "plank_at_rest": (),
    "apples": ("apples",),
    "game_over": ("score",),
    # Not its pillar count: the recorded runs are from before the bot stopped counting an ended
    # level's plank, when that count changed from run to run of one build.
    "run_end": ("score", "apples"),
    "pillar_built": ("id", "z"),
}


def summarise(path):
    """(frame, text) per play event; a summary file is read as it is."""
    rows = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            if not line.startswith("{"):
                frame, text = line.split(" ", 1)
                rows.append((int(frame), text))
                continue
            e = json.loads(line)
            fields = PLAY_EVENTS.get(e["event"])
            if fields is None:
                continue
            parts = [e["event"]]
            for k in fields:
                v = e.get(k)
                parts.append(f"{k}={v:.4f}" if isinstance(v, float) else f"{k}={v}")
            rows.append((e["frame"], " ".join(parts)))
    return rows


def main(argv):
    if len(argv) >= 2 and argv[0] == "--summary":
        for frame, text in summarise(argv[1]):
            print(frame, text)
        return 0
    slack = 2
    if "--frame-slack" in argv:
        i = argv.index("--frame-slack")
        slack = int(argv[i + 1])
        del argv[i : i + 2]
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    before, after = summarise(argv[0]), summarise(argv[1])
    n = min(len(before), len(after))
    worst_shift = 0
    for i in range(n):
        (fb, tb), (fa, ta) = before[i], after[i]
        if tb != ta:
            print(f"differ at event {i + 1}: frame {fb} '{tb}' before, frame {fa} '{ta}' after")
            return 1
        worst_shift = max(worst_shift, abs(fa - fb))
    # The frame limit may cut the last event off on one side only.
    if abs(len(before) - len(after)) > 1:
        longer = before if len(before) > len(after) else after
        print(f"{len(before)} events before, {len(after)} after; next: '{longer[n][1]}'")
        return 1
    counts = {}
    for _, text in before[:n]:
        counts[text.split(" ", 1)[0]] = counts.get(text.split(" ", 1)[0], 0) + 1
    summary = ", ".join(f"{counts.get(k, 0)} {k}" for k in ("arrived", "score", "plank_released"))
    if worst_shift > slack:
        print(f"same {n} events ({summary}) but frames moved by up to {worst_shift} (> {slack})")
        return 1
    print(f"same {n} events ({summary}); frames moved by at most {worst_shift}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
