# Shared by ./run and ./test: installs what is missing and builds. Sourced, not run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

ensure_packages() {
    local missing=() pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done <"$here/tools/packages.txt"
    ((${#missing[@]} == 0)) && return 0
    say "installing ${#missing[@]} missing packages: ${missing[*]}"
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build PRESET [TARGET...]
build() {
    local preset="$1"
    shift
    say "configuring ($preset)"
    cmake --preset "$preset" -S "$here" >/dev/null
    say "building ($preset)"
    cmake --build --preset "$preset" ${1:+--target "$@"}
}
