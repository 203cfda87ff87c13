#!/usr/bin/env bash
# The binder written by the generator's command compiles against the platform's headers.
set -euo pipefail
edit=$1 fixtures=$2 out=$3 compiler=$4 src=$5
rm -rf "$out" && mkdir -p "$out"
cp "$fixtures/npc_binder.json" "$out/npc_binder.json"
"$edit" "$out/npc_binder.json" --data-dir "$out" -e "run . 创建"
test -s "$out/npc_ExBt.cpp"
"$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I "$src" "$out/npc_ExBt.cpp"
echo "the binder compiles"
