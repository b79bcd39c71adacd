#!/usr/bin/env bash
# install-deps.sh on a machine that has every package of packages.txt: it must start no
# package manager. Every package manager and sudo on PATH is replaced by a sentinel that
# records the call and fails; dpkg-query, which only reads, stays the system's own.
set -euo pipefail
scripts="${1:?scripts folder}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"
for cmd in apt-get apt aptitude dpkg sudo su pkexec; do
  cat > "$tmp/bin/$cmd" <<SENTINEL
#!/bin/sh
echo "$cmd \$*" >> "$tmp/chamados"
exit 1
SENTINEL
  chmod +x "$tmp/bin/$cmd"
done

falhas=0
# every name is a real package, installed (a virtual name never shows as installed)
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    echo "FALHA: '$pkg' de packages.txt não é um pacote instalado (nome virtual ou ausente)"
    falhas=$((falhas + 1))
  fi
done < "$scripts/packages.txt"

# two runs, as ./test.sh twice: neither starts a package manager
for run in 1 2; do
  if ! PATH="$tmp/bin:$PATH" bash "$scripts/install-deps.sh" > "$tmp/saida" 2>&1; then
    echo "FALHA: install-deps.sh terminou com erro na execução $run:"
    cat "$tmp/saida"
    falhas=$((falhas + 1))
  fi
done
if [[ -s "$tmp/chamados" ]]; then
  echo "FALHA: install-deps.sh chamou um gerenciador de pacotes:"
  cat "$tmp/chamados"
  falhas=$((falhas + 1))
fi

if ((falhas)); then
  echo "0 passed, $falhas failed"
  exit 1
fi
echo "1 passed, 0 failed"
