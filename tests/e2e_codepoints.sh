#!/usr/bin/env bash
# Line mode against the table of typed texts (codepoints.tsv), which the
# Windows window meets under Wine as well: the same records, the same
# reason (argument: the rv52 binary).
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/rv52"
fail() { echo "FAIL: $*"; exit 1; }

while IFS=$'\t' read -r entry records reason; do
  [[ "$entry" == \#* ]] && continue
  rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
  printf 'hk 0\r\npn1\r\n' > "$work/JWC_TEMP.TXT"
  (cd "$work" && printf 'P\n%s\n' "$entry" | ./rv52 >/dev/null 2>"$work/err")
  cmp -s <(printf '%b' "$records") "$work/JWC_TEMP.TXT" || { od -c "$work/JWC_TEMP.TXT" | head -3; fail "'$entry': records"; }
  said=$(sed -n 's/^rv52: //p' "$work/err")
  [ "$said" = "$reason" ] || fail "'$entry': said '$said', not '$reason'"
done < "$(dirname "$0")/codepoints.tsv"
echo "code point test passed"
