#!/usr/bin/env bash
# Installs what the build needs (on Debian 12), configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

packages=(g++ cmake ninja-build qt6-base-dev qt6-declarative-dev qt6-declarative-private-dev libgl-dev libicu-dev
          libsodium-dev qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtqml-xmllistmodel xdg-utils
          fonts-ipafont-gothic pkgconf clang-format qt6-wayland libwayland-dev libwayland-bin wayland-protocols)
bash scripts/install-packages.sh "${packages[@]}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir"
