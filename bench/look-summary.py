#!/usr/bin/env python3
"""The look figures from look.sh's score table: per metric and reference, each
tool's median and how many copies each of the others is ahead of Zorvik on.

    bench/look-summary.py WORK_DIR
"""
import collections
import statistics
import sys

work = sys.argv[1]
scores = collections.defaultdict(dict)  # (metric, reference) -> {(copy, tool): value}
with open(f"{work}/scores.tsv") as table:
    for line in table:
        copy, tool, reference, metric, value = line.split()
        scores[(metric, reference)][(copy, tool)] = float(value)

tools = ["zorvik", "vips", "sharp"]
print("| metric, reference | Zorvik median | vips median | sharp median |"
      " Zorvik ahead of vips | Zorvik ahead of sharp |")
print("|---|---|---|---|---|---|")
for metric, reference in sorted(scores):
    values = scores[(metric, reference)]
    copies = sorted({copy for copy, _ in values})
    higher_better = metric == "ssimulacra2"
    medians = []
    for tool in tools:
        tool_values = [values[(c, tool)] for c in copies if (c, tool) in values]
        medians.append(f"{statistics.median(tool_values):.2f}" if tool_values else "-")
    ahead = []
    for other in tools[1:]:
        pairs = [(values[(c, "zorvik")], values[(c, other)]) for c in copies
                 if (c, "zorvik") in values and (c, other) in values]
        wins = sum(1 for z, o in pairs if (z > o if higher_better else z < o))
        ahead.append(f"{wins} of {len(pairs)}")
    name = "SSIMULACRA 2 (higher is better)" if higher_better else "butteraugli (lower is better)"
    print(f"| {name}, {reference} | {' | '.join(medians)} | {' | '.join(ahead)} |")
