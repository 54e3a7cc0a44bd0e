#!/usr/bin/env bash
# Installs the Debian packages the build needs, asking apt only for those that are missing.
set -euo pipefail
pkgs=(cmake make g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
<<<<<<< HEAD
      libsdl2-dev libfreetype-dev libpng-dev fonts-dejavu-core libsamplerate0-dev)
=======
      libsdl2-dev libfreetype-dev libpng-dev fonts-dejavu-core
      libcairo2-dev poppler-utils)
>>>>>>> 69b3f95 (The dialog commands come through the backend's scripted answers; docs/dialogs.md describes the class library, docs/headless.md the dialog commands and the dialog, beep and help trace lines; the build installs cairo and poppler's tools for printing)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
