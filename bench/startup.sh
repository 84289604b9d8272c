#!/usr/bin/env bash
# Start-up cost of a whole run: the real terminal rv52 in scripted mode
# (a 10 KB host exchange file, a state file at the line's continuation, a
# log of 100 lines, one entry that completes a segment) against `cat` of the
# same three files, paired run by run. Prints the median ratio.
# Usage: bench/startup.sh [path to rv52] [runs]
set -euo pipefail
tool=${1:-build/app/rv52}
runs=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$tool" "$work/rv52"

python3 - "$work" <<'PY'
import sys, random
work = sys.argv[1]
random.seed(52)
lines = ["hk 0", "lg0", "ly0", "lc1", "lt1", "lw0"]
size = sum(len(l) + 2 for l in lines)
while size < 10 * 1024:
    l = " ".join("%.4f" % random.uniform(-9999, 9999) for _ in range(4))
    lines.append(l); size += len(l) + 2
open(work + "/host.txt", "wb").write(("\r\n".join(lines) + "\r\n").encode())
state = ["192", "107", "443", "120", "11", "3", "0", "100", "0", "1", "1", "0", "0", "0", "100", "0"] + [""] * 36
open(work + "/rv52.dat.saved", "wb").write(("\r\n".join(state) + "\r\n").encode())
log = [("終点：%d,0" % i) for i in range(100)]
open(work + "/rv52.txt.saved", "wb").write(("\r\n".join(log) + "\r\n").encode("cp932"))
PY

now() { date +%s%N; }
ratios=()
for _ in $(seq 1 "$runs"); do
  cp "$work/host.txt" "$work/JWC_TEMP.TXT"
  cp "$work/rv52.dat.saved" "$work/rv52.dat"
  cp "$work/rv52.txt.saved" "$work/rv52.txt"
  t0=$(now)
  "$work/rv52" <<<"100,50" >/dev/null
  t1=$(now)
  cp "$work/host.txt" "$work/JWC_TEMP.TXT"
  cp "$work/rv52.dat.saved" "$work/rv52.dat"
  cp "$work/rv52.txt.saved" "$work/rv52.txt"
  t2=$(now)
  cat "$work/JWC_TEMP.TXT" "$work/rv52.dat" "$work/rv52.txt" <<<"100,50" >/dev/null
  t3=$(now)
  ratios+=("$(( (t1 - t0) * 1000 / (t3 - t2) ))")
done
cp "$work/host.txt" "$work/JWC_TEMP.TXT"
cp "$work/rv52.dat.saved" "$work/rv52.dat"
"$work/rv52" <<<"100,50" >/dev/null
cmp -s "$work/JWC_TEMP.TXT" <(printf '100 0 100 50\r\nhr\r\n') || { echo "rv52 did not draw the segment"; exit 1; }
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
printf 'rv52 / cat, median of %d paired runs: %d.%03d\n' "$runs" $((median / 1000)) $((median % 1000))
