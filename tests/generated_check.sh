#!/usr/bin/env bash
# The committed generated files are what their generators make:
# window/Texts.h and exchange/JwwTexts.h from tools/gen_texts.py, app/rv52.ico
# from tools/make_icon.py. The generators write into a scratch tree, so the
# committed files are compared, never written. Arguments: python, the source tree.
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
"$python" "$source/tools/make_icon.py" "$work/rv52.ico"
cmp "$work/rv52.ico" "$source/app/rv52.ico" || { echo "FAIL: app/rv52.ico is not what tools/make_icon.py makes; run it"; exit 1; }
echo "generated files check passed"
