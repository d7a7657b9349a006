#!/usr/bin/env bash
# Installs the Debian packages the build needs, and nothing when all are there.
# Usage: tools/install-deps.sh [extra packages...]
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-translations-l10n libqt6svg6 libzip-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev
  libphonenumber-dev
  libcurl4-openssl-dev libxml2-dev qtkeychain-qt6-dev libdeflate-dev libicu-dev
  radicale xandikos
  dbus-daemon gnome-keyring openssl
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl librsvg2-bin groff-base
  fonts-dejavu-core
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
