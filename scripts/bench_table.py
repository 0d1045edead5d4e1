#!/usr/bin/env python3
"""The table of scripts/bench.sh: each declared ratio against its aim, from the JSON output of
Google Benchmark programs (see scripts/bench.sh for how a benchmark declares its peer).

    bench_table.py [--compiler TEXT] RESULT.json...       prints the table as Markdown
    bench_table.py --into FILE --section NAME < TABLE      puts a table between the markers
                                                           <!-- bench:NAME --> and <!-- /bench:NAME -->
"""
import argparse
import datetime
import json
import os
import platform
import re
import sys

ROW_ORDER = ["audio", "derivatives", "chart", "serial", "filters"]
SYMBOL = {"<=": "≤", ">=": "≥"}
SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
DECLARATION = re.compile(
    r"name=(\S+) row=(\S+) peer=(\S+) metric=(\S+) aim(?:(<=|>=)(\S+)|=none)")


def figures(runs):
    """Each benchmark's figures by its name: the median of its repetitions where there are
    several, else its one run."""
    by_name = {}
    for run in runs:
        name = run.get("run_name", run["name"])
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                by_name[name] = run
        elif name not in by_name and run.get("error_occurred") is not True:
            by_name[name] = run
    return by_name


def value(run, metric):
    if metric in ("real_time", "cpu_time"):
        return run[metric] * SECONDS[run.get("time_unit", "ns")]
    return run.get(metric)


def declared_rows(result):
    rows = []
    runs = figures(result.get("benchmarks", []))
    for key, text in result.get("context", {}).items():
        if not key.startswith("tessak.peer:"):
            continue
        match = DECLARATION.fullmatch(str(text).strip())
        if not match:
            print(f"bench_table: cannot read the declaration {key} = {text}", file=sys.stderr)
            continue
        name, row, peer, metric, op, aim = match.groups()
        mine, theirs = runs.get(name), runs.get(peer)
        ratio = None
        if mine and theirs and value(mine, metric) and value(theirs, metric):
            ratio = value(mine, metric) / value(theirs, metric)
        rows.append((row, name, peer, metric, op, float(aim) if aim else None, ratio))
    return rows


def natural(name):
    """BM_Chart/64 before BM_Chart/128."""
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", name)]


def row_rank(row):
    return (ROW_ORDER.index(row) if row in ROW_ORDER else len(ROW_ORDER), row)


def verdict(op, aim, ratio):
    if ratio is None:
        return "not run"
    if op is None:
        return ""
    return "met" if (ratio <= aim if op == "<=" else ratio >= aim) else "MISSED"


def machine(compiler):
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    return (f"{model}, {os.cpu_count()} logical cores, Linux {platform.release()}; {compiler}; "
            f"load average {load}; {when}")


def print_table(paths, compiler):
    rows = []
    for path in paths:
        with open(path) as f:
            text = f.read()
        if text.strip():  # a program whose benchmarks were all filtered out writes nothing
            rows += declared_rows(json.loads(text))
    rows.sort(key=lambda r: (row_rank(r[0]), natural(r[1])))
    print(f"Measured on {machine(compiler)}.\n")
    print("| row | benchmark | peer | ratio | aim | |")
    print("|---|---|---|---|---|---|")
    for row, name, peer, metric, op, aim, ratio in rows:
        shown = "—" if ratio is None else f"{ratio:.2f}×"
        what = "" if metric == "real_time" else f" ({metric})"
        wanted = "—" if op is None else f"{SYMBOL[op]} {aim:g}×"
        print(f"| {row} | `{name}`{what} | `{peer}` | {shown} | {wanted} | "
              f"{verdict(op, aim, ratio)} |")
    print()
    for row in sorted({r[0] for r in rows}, key=row_rank):
        mine = [r for r in rows if r[0] == row and r[6] is not None and r[4] is not None]
        missed = [r for r in mine if verdict(r[4], r[5], r[6]) == "MISSED"]
        if not mine:
            continue
        worst = max(mine, key=lambda r: r[6] if r[4] == "<=" else -r[6])
        print(f"- {row}: {len(mine) - len(missed)} of {len(mine)} aims met; "
              f"worst {worst[6]:.2f}× (`{worst[1]}`, aim {SYMBOL[worst[4]]} {worst[5]:g}×)")


def update_section(path, section, table):
    begin, end = f"<!-- bench:{section} -->", f"<!-- /bench:{section} -->"
    with open(path) as f:
        text = f.read()
    if begin not in text or end not in text:
        sys.exit(f"bench_table: {path} has no markers {begin} … {end}")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(path, "w") as f:
        f.write(f"{head}{begin}\n{table.strip()}\n{end}{tail}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", default="unknown compiler")
    parser.add_argument("--into")
    parser.add_argument("--section")
    parser.add_argument("results", nargs="*")
    args = parser.parse_args()
    if args.into:
        update_section(args.into, args.section, sys.stdin.read())
    else:
        print_table(args.results, args.compiler)


if __name__ == "__main__":
    main()
