#!/usr/bin/env bash
# The long run of the monkey: from every scene and both kinds of level, on several seeds, with and
# without test ads, for a given number of game seconds each (600 by default), three runs at a time.
# Each run has a data folder of its own under OUT; a failing run's output is kept beside it.
#   tools/playtest/soak.sh BUILD_DIR OUT [SECONDS] [SEEDS...]
# Run it on the sanitize build to hear of memory faults and undefined behaviour too.
set -u
build=${1:?the build folder}
out=${2:?a folder for the runs}
seconds=${3:-600}
shift $(($# < 3 ? $# : 3))
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2 3)
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

starts=(Splash Start Cover Loading Loading2 Help Main LevelSelect Shop Garage People Weapon City Bus)
jobs=()
for seed in "${seeds[@]}"; do
    for ads in off sandbox; do
        for start in "${starts[@]}"; do
            name="$start-$ads-$seed"
            script="$out/$name.play"
            {
                echo "pref NowTutorial int 4"
                case "$start" in
                Splash) ;;
                City) echo "pref UserData_nowlevel int 1"; echo "load Game" ;;
                Bus) echo "pref level5_isunlcok int 1"; echo "pref UserData_nowlevel int 5"; echo "load Game" ;;
                *) echo "load $start" ;;
                esac
                echo "monkey $seconds"
            } >"$script"
            jobs+=("$name $ads $seed")
        done
    done
done

run() {
    local name=$1 ads=$2 seed=$3
    rm -rf "$out/$name"
    if "$build/bin/crosstown-playtest" --data-dir "$out/$name" --ads "$ads" --seed "$seed" \
        "$out/$name.play" >"$out/$name.out" 2>&1; then
        echo "ok   $name"
        rm -f "$out/$name.out"
    else
        echo "FAIL $name (see $out/$name.out)"
    fi
}
export -f run
export build out
printf '%s\n' "${jobs[@]}" | xargs -P 3 -L 1 bash -c 'run "$@"' _ | tee "$out/summary.txt"
! grep -q '^FAIL' "$out/summary.txt"
