#!/usr/bin/env bash
# Installs everything Veltrano needs to build, test, package and run on Debian 12.
# Safe to run again: apt-get skips what is already there.
#   --build   only what building needs (the test run fetches the rest while
#             it builds)
#   --checks  only what the tests and the package's checks need beyond that
set -euo pipefail

build=(
  build-essential cmake pkg-config ccache
  clang
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libqpdf-dev libssl-dev
  fonts-liberation2 fonts-dejavu-core
)
checks=(
  poppler-utils qpdf openssl
  xvfb xauth
  dpkg-dev appstream desktop-file-utils shared-mime-info man-db file
)
case "${1:-}" in
  --build) packages=("${build[@]}") ;;
  --checks) packages=("${checks[@]}") ;;
  "") packages=("${build[@]}" "${checks[@]}") ;;
  *) echo "usage: $0 [--build|--checks]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
