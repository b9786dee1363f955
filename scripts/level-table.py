#!/usr/bin/env python3
"""Measures every level with the pilots and writes the table into docs/levels.md.

Runs build/level-pilots (tests/support/level_pilots.cpp): the still shooter, the best pilot that
never parries and the best pilot, over 20 seeds on each level. Writes, between the markers in
docs/levels.md, pilot x level -> wins out of 20, the median run length in seconds of play (60
updates a second) and the median score, with the commit and the date.

    scripts/level-table.py [--build DIR] [--seeds N] [--check]

--check writes nothing and exits 1 when a figure the levels are tuned to is missed.
"""
import argparse
import datetime
import pathlib
import statistics
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BEGIN = "<!-- level-table:begin -->"
END = "<!-- level-table:end -->"
LEVELS = ["NORMAL", "TEMPEST", "ABYSS"]
PILOTS = ["still shooter", "no parry", "best"]


def measure(binary, seeds):
    out = subprocess.run([str(binary), "--seeds", str(seeds)], check=True, capture_output=True,
                         text=True).stdout
    runs = {}
    for line in out.splitlines():
        level, pilot, seed, won, updates, score, wave, hp = line.split("\t")
        runs.setdefault((level, pilot), []).append(
            {"won": won == "1", "updates": int(updates), "score": int(score)})
    return runs


def figures(runs):
    """The tuning goals, each as (description, met)."""
    def wins(level, pilot):
        return sum(r["won"] for r in runs[(level, pilot)])

    def clear_seconds(level):
        won = [r["updates"] for r in runs[(level, "best")] if r["won"]]
        return statistics.median(won) / 60 if won else 0.0

    n = len(runs[("NORMAL", "best")])
    goals = [
        ("still shooter wins NORMAL", wins("NORMAL", "still shooter") == n),
        ("still shooter loses every seed of TEMPEST", wins("TEMPEST", "still shooter") == 0),
        ("still shooter loses every seed of ABYSS", wins("ABYSS", "still shooter") == 0),
        ("no parry loses at least 90 % of ABYSS", wins("ABYSS", "no parry") <= n // 10),
        ("best pilot wins at least half of TEMPEST", wins("TEMPEST", "best") * 2 >= n),
        ("best pilot wins at least 10 % of ABYSS", wins("ABYSS", "best") * 10 >= n),
        ("a clear of TEMPEST lasts at least 150 s", clear_seconds("TEMPEST") >= 150),
        ("a clear of ABYSS lasts at least as long", clear_seconds("ABYSS") >= clear_seconds("TEMPEST")),
    ]
    return goals, clear_seconds


def table(runs, seeds):
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    today = datetime.date.today().isoformat()
    goals, clear_seconds = figures(runs)
    lines = [BEGIN,
             f"Measured at commit `{commit}` on {today} by `scripts/level-table.py`, seeds 1 to "
             f"{seeds}; seconds are of play (60 updates a second).",
             "",
             "| Pilot | Level | Wins | Median run (s) | Median score | Median clear (s) |",
             "|---|---|---|---|---|---|"]
    for pilot in PILOTS:
        for level in LEVELS:
            rs = runs[(level, pilot)]
            won = [r["updates"] for r in rs if r["won"]]
            clear = f"{statistics.median(won) / 60:.1f}" if won else "-"
            lines.append(
                f"| {pilot} | {level} | {sum(r['won'] for r in rs)}/{len(rs)} | "
                f"{statistics.median(r['updates'] for r in rs) / 60:.1f} | "
                f"{int(statistics.median(r['score'] for r in rs))} | {clear} |")
    lines += ["", "Goals:", ""]
    lines += [f"- {'met' if met else 'MISSED'}: {text}" for text, met in goals]
    lines.append(END)
    return "\n".join(lines), all(met for _, met in goals)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    binary = pathlib.Path(args.build) / "level-pilots"
    if not binary.exists():
        print(f"level-table: {binary} is missing; build the project first", file=sys.stderr)
        return 2
    text, ok = table(measure(binary, args.seeds), args.seeds)
    if args.check:
        print(text)
        return 0 if ok else 1
    doc = ROOT / "docs" / "levels.md"
    old = doc.read_text(encoding="utf-8")
    if BEGIN not in old or END not in old:
        print(f"level-table: {doc} has no markers", file=sys.stderr)
        return 2
    head, rest = old.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    doc.write_text(head + text + tail, encoding="utf-8")
    print(text)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
