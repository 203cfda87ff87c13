#!/usr/bin/env bash
# crosstown-edit from the command line: every refusal exits non-zero and leaves the file as it was;
# a save with no change keeps the bytes; a change is saved and the template use stays a use.
set -uo pipefail
edit=$1 fixtures=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
scene="$out/street.json"
cp "$fixtures/street.json" "$scene"
fail() { echo "FAILED: $*"; exit 1; }

"$edit" --help | grep -q "run OBJECT" || fail "--help does not list the commands"
"$edit" "$out/absent.json" -e list && fail "a missing file was opened"

for bad in "set Nobody position [0,0,0]" "set Street PathDeal.nothing 1" "run Street \"No such label\"" \
    "add Street NoSuchType" "set Street PathDeal.creatDistance many" "jump"; do
    "$edit" "$scene" -e "$bad" -e save && fail "accepted: $bad"
    cmp -s "$scene" "$fixtures/street.json" || fail "the file changed after: $bad"
done

"$edit" "$scene" -e list | grep -q '"创建交通触发器"' || fail "list does not show the command labels"
"$edit" "$scene" -e save | grep -q "no change" || fail "an unchanged save was not reported as such"
cmp -s "$scene" "$fixtures/street.json" || fail "an unchanged save changed the file"

"$edit" "$scene" -e "set Marker position [3,0,4]" -e "run Street 创建行人触发器" -e save || fail "the edit failed"
grep -q '"template": "TRiger"' "$scene" || fail "the template use was not kept"
# A JSON value keeps its quotes: a list of texts is set as written.
"$edit" "$scene" -e 'set Street/Lane Spline.interpolation "CatmullRom"' -e 'set Marker tag "Road Point"' -e save || fail "quoted values"
grep -q '"tag": "Road Point"' "$scene" || fail "a quoted text lost its blank"
grep -q '"NpcRoad_0"' "$scene" || fail "the road was not saved"
"$edit" "$scene" -e "fields Street/NpcRoad_0/p1 QervTriger" | grep -q 'previous' || fail "the saved road does not open"
ls "$out" | grep -q saving && fail "a temporary file was left behind"
echo "command line ok"
