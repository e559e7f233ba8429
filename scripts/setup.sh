#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures a build folder.
# fonts-urw-base35 gives the printed reports the metric-compatible faces they are laid out for.
set -euo pipefail
packages=(build-essential cmake pkg-config qt6-base-dev qt6-charts-dev qt6-svg-dev libgl1-mesa-dev libsqlcipher-dev
          libsimpleini-dev libbenchmark-dev xvfb xauth poppler-utils fonts-urw-base35)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=""
    [[ $(id -u) -ne 0 ]] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
