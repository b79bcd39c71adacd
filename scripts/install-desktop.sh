#!/usr/bin/env bash
# Registers Pagelune as the desktop's handler of saved report files (*.qrp) for this
# user: a MIME type and a .desktop entry under the XDG data folder. Pagelune writes
# the same files itself at every start; this makes the association exist before the
# first start.
set -euo pipefail
build="${1:?build folder}"
viewer="$build/reportviewer/Pagelune"
[[ -x "$viewer" ]] || exit 0
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/mime/packages" "$data/applications"
cat > "$data/mime/packages/pagelune-qrp.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-pagelune-qrp">
    <comment>Relatório salvo (QRP)</comment>
    <glob pattern="*.qrp" case-sensitive="false"/>
  </mime-type>
</mime-info>
XML
cat > "$data/applications/pagelune.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Pagelune
Comment=Visualizador de relatórios salvos
Exec="$viewer" %f
MimeType=application/x-pagelune-qrp;
Terminal=false
Categories=Office;Viewer;
Actions=print;

[Desktop Action print]
Name=Imprimir
Exec="$viewer" %f /p
DESK
command -v update-mime-database >/dev/null && update-mime-database "$data/mime" >/dev/null 2>&1 || true
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" >/dev/null 2>&1 || true
