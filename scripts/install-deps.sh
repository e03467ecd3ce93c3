#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need, only when some are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  adwaita-icon-theme
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-translations-l10n
  libcairo2-dev libpango1.0-dev libfontconfig-dev
  libpoppler-cpp-dev libqpdf-dev libturbojpeg0-dev libjpeg62-turbo-dev libuchardet-dev
  zlib1g-dev libpng-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils qpdf
  ca-certificates openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
