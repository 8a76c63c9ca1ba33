#!/bin/sh
# zorvik-batch on every core: the photos of photos.sh COPIES times over (one
# folder a copy, so that no two files share output names), S=160, N=640 and
# B=1024 at quality 90, -j1 against -jJOBS. Figures that hold on a loaded
# machine beside the wall time, which does not:
#   - each photo alone at -j1 (CPU seconds, the start-up of an empty run taken
#     off), hence the critical path: no schedule of whole files ends before
#     the largest one, however many cores;
#   - the schedule the loop makes (largest first by bytes, each file to the
#     first thread free) simulated from those times: the speed-up an idle
#     machine would give;
#   - the CPU of the whole run at -jJOBS against -j1, with its minor page
#     faults and context switches (the kernel's own accounting, wait4).
#
#   bench/cores.sh [BENCH_DIR] [ZORVIK_BATCH]
#       BENCH_DIR     default /tmp/zorvik-bench (run photos.sh first)
#       ZORVIK_BATCH  default build/cli/zorvik-batch of this checkout
#       COPIES=N      copies of the photos (default 3: 30 files)
#       JOBS=N        threads of the parallel run (default: nproc)
#       RUNS=N        runs of each (default 7), interleaved, after one warm-up
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_DIR=${1:-/tmp/zorvik-bench}
BATCH=${2:-$HERE/../build/cli/zorvik-batch}
COPIES=${COPIES:-3}
JOBS=${JOBS:-$(nproc)}
RUNS=${RUNS:-7}
PHOTOS=$BENCH_DIR/photos

if [ ! -x "$BATCH" ]; then echo "cores.sh: no program at $BATCH" >&2; exit 2; fi
if [ ! -d "$PHOTOS" ]; then echo "cores.sh: run bench/photos.sh first" >&2; exit 2; fi

exec python3 - "$BATCH" "$PHOTOS" "$BENCH_DIR/cores" "$COPIES" "$JOBS" "$RUNS" <<'EOF'
import heapq, os, shutil, statistics, subprocess, sys

batch, photos, work, copies, jobs, runs = sys.argv[1], sys.argv[2], sys.argv[3], *map(int, sys.argv[4:7])
formats = ["-f", "S=160,quality=90", "-f", "N=640,quality=90", "-f", "B=1024,quality=90"]
shutil.rmtree(work, ignore_errors=True)
home = os.path.join(work, "home")
os.makedirs(os.path.join(home, ".config"))
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
names = sorted(n for n in os.listdir(photos) if n.lower().endswith((".jpg", ".jpeg")))
for c in range(copies):
    os.makedirs(os.path.join(work, "set", str(c)))
    for n in names:
        shutil.copy(os.path.join(photos, n), os.path.join(work, "set", str(c), n))
os.makedirs(os.path.join(work, "one"))
os.makedirs(os.path.join(work, "empty"))


def run(args):
    """CPU and wall seconds, minor faults, voluntary and involuntary switches."""
    import time
    start = time.monotonic()
    proc = subprocess.Popen([batch, "-q", "-r", *formats, *args], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, use = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"cores.sh: {batch} {' '.join(args)} failed ({status})")
    return dict(cpu=use.ru_utime + use.ru_stime, sys=use.ru_stime, wall=wall,
                faults=use.ru_minflt, vcs=use.ru_nvcsw, ivcs=use.ru_nivcsw)


def least_cpu(args, n):
    run(args)
    return min(run(args)["cpu"] for _ in range(n))


print(f"load average before: {os.getloadavg()[0]:.1f} (1 min) on {os.cpu_count()} cores")
start_up = least_cpu(["-j1", os.path.join(work, "empty")], runs)
alone = {}
for n in names:
    one = os.path.join(work, "one", n)
    shutil.copy(os.path.join(photos, n), one)
    alone[n] = max(least_cpu(["-j1", one], runs) - start_up, 0.0)
    os.remove(one)
total = sum(alone.values())
largest = max(alone, key=alone.get)
print(f"start-up {start_up * 1000:.0f} ms; each photo alone, -j1, CPU ms less the start-up:")
for n in names:
    print(f"  {n}: {alone[n] * 1000:.0f} ({alone[n] / total:.0%} of the {len(names)})")

# The loop's schedule: largest first by bytes, each to the first thread free.
files = sorted(((os.path.getsize(os.path.join(photos, n)), n) for n in names for _ in range(copies)),
               key=lambda f: -f[0])
free = [0.0] * jobs
for _, n in files:
    heapq.heappush(free, heapq.heappop(free) + alone[n])
span = start_up + max(free)
whole = start_up + total * copies
print(f"{len(files)} files: work {whole:.3f} s at -j1; on {jobs} threads the schedule ends at "
      f"{span:.3f} s, the largest file ({largest}) alone {start_up + alone[largest]:.3f} s: "
      f"at most {whole / span:.2f}x on an idle machine")

one_thread, many = [], []
target = os.path.join(work, "set")
run(["-j1", target])
run([f"-j{jobs}", target])
for _ in range(runs):
    one_thread.append(run(["-j1", target]))
    many.append(run([f"-j{jobs}", target]))


def median(rows, key):
    return statistics.median(r[key] for r in rows)


for label, rows in (("-j1", one_thread), (f"-j{jobs}", many)):
    print(f"{label}: wall {median(rows, 'wall'):.3f} s, CPU {median(rows, 'cpu'):.3f} s "
          f"(system {median(rows, 'sys'):.3f}), minor faults {median(rows, 'faults'):.0f}, "
          f"switches {median(rows, 'vcs'):.0f} voluntary, {median(rows, 'ivcs'):.0f} involuntary")
speed = [a["wall"] / b["wall"] for a, b in zip(one_thread, many)]
cpu = [b["cpu"] / a["cpu"] for a, b in zip(one_thread, many)]
print(f"-j{jobs} against -j1, {runs} pairs: speed-up {statistics.median(speed):.2f}x "
      f"({min(speed):.2f} to {max(speed):.2f}), CPU {statistics.median(cpu):.3f} "
      f"({min(cpu):.3f} to {max(cpu):.3f})")
print(f"load average after: {os.getloadavg()[0]:.1f} (1 min)")
EOF
