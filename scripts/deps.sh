#!/usr/bin/env bash
# Installs the Debian packages the build needs, asking apt only for those that are missing.
set -euo pipefail
pkgs=(cmake make g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-dev libfreetype-dev libpng-dev fonts-dejavu-core libsamplerate0-dev
      libcairo2-dev poppler-utils
      libavformat-dev libavcodec-dev libavutil-dev libswresample-dev)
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
