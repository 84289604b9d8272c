#!/usr/bin/env bash
# window/Texts.h is what tools/gen_texts.py makes: the generator runs on a
# copy in a scratch tree, so the committed header is compared, never written.
# Arguments: python, the source tree.
set -euo pipefail
python=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/window"
cp "$source/tools/gen_texts.py" "$work/tools/"
"$python" "$work/tools/gen_texts.py"
cmp "$work/window/Texts.h" "$source/window/Texts.h" ||
  { diff "$work/window/Texts.h" "$source/window/Texts.h" | head -20 || true; echo "FAIL: window/Texts.h is not what tools/gen_texts.py makes; run it"; exit 1; }
echo "texts check passed"
