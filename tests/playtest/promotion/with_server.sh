#!/usr/bin/env bash
# Runs a command against a development promotion server of its own (free ports, fresh keys, its own
# certificate), with the server's settings in the command's environment. Usage:
#   with_server.sh SERVER COMMAND [ARGS...]
set -u
server=$1
shift
folder=$(mktemp -d)
coproc PROMO { exec "$server" --port 0 --house-port 0 --dir "$folder/server"; }
promo_pid=$PROMO_PID
cleanup() {
    kill "$promo_pid" 2>/dev/null
    wait "$promo_pid" 2>/dev/null
    rm -rf "$folder"
}
trap cleanup EXIT
settings=
while IFS= read -r line <&"${PROMO[0]}"; do
    case $line in
        *CROSSTOWN_PROMO_HOST=*) settings=$line; break ;;
    esac
done
if [ -z "$settings" ]; then
    echo "with_server.sh: the promotion server did not start" >&2
    exit 1
fi
# shellcheck disable=SC2086  # the settings are NAME=VALUE words without blanks
env $settings "$@"
