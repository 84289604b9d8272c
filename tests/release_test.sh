#!/usr/bin/env bash
# The release says what it holds: the changelog's top section is the
# version project() gives (the one source of the zip's name, the version
# resource, the manifest and --version, which their own tests check), with
# its date, and the guides name the zip of that version and no other
# (arguments: the source folder, the version).
set -euo pipefail
source_dir=$1 version=$2
fail() { echo "FAIL: $*"; exit 1; }

top=$(grep -m 1 '^## ' "$source_dir/CHANGELOG.md")
[[ "$top" =~ ^##\ ([0-9]+\.[0-9]+\.[0-9]+)\ -\ [0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  fail "the changelog's top section is '$top', not a released version with its date"
[ "${BASH_REMATCH[1]}" = "$version" ] || fail "the changelog's top section is ${BASH_REMATCH[1]}, the build's version $version"
for guide in README.md README.ja.md; do
  names=$(grep -o 'rv52-[0-9][0-9.]*-[A-Za-z0-9]*\.zip' "$source_dir/$guide" | sort -u)
  [ -n "$names" ] || fail "$guide names no zip"
  while read -r name; do
    [[ "$name" == "rv52-$version-"* ]] || fail "$guide names $name, not the zip of $version"
  done <<<"$names"
done
echo "release test passed: $version"
