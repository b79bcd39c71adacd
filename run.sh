#!/usr/bin/env bash
# Installs what is missing, builds, prepares the data home and starts Quorvel.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${QV_BUILD_DIR:-$root/build}"
home="${QUORVEL_HOME:-$HOME/Quorvel}"
export QUORVEL_HOME="$home"
# a new data home is its owner's only: it holds the database and its password
[[ -d "$home" ]] || mkdir -p -m 0700 "$home"
mkdir -p "$home/DADOS"
if [[ ! -f "$home/DADOS/CONTROLE.FDB" && -x "$build/core/quorvel-criar-banco" ]]; then
  "$build/core/quorvel-criar-banco" "$home/DADOS/CONTROLE.FDB"
fi
if [[ -x "$root/scripts/install-desktop.sh" ]]; then
  "$root/scripts/install-desktop.sh" "$build" || true
fi
exec "$build/app/Quorvel" "$@"
