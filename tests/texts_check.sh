#!/usr/bin/env bash
# window/Texts.h and exchange/JwwTexts.h are what tools/gen_texts.py makes:
# the generator runs on a copy in a scratch tree, so the committed headers
# are compared, never written. Arguments: python, the source tree.
set -euo pipefail
python=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/window" "$work/exchange"
cp "$source/tools/gen_texts.py" "$source/tools/gen_cp932.py" "$work/tools/"
"$python" "$work/tools/gen_texts.py"
for header in window/Texts.h exchange/JwwTexts.h; do
  cmp "$work/$header" "$source/$header" ||
    { diff "$work/$header" "$source/$header" | head -20 || true; echo "FAIL: $header is not what tools/gen_texts.py makes; run it"; exit 1; }
done
echo "texts check passed"
