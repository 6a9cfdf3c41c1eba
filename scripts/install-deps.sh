#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Does nothing for packages
# already installed, so it is cheap to run before every build.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  libglm-dev libfmt-dev nlohmann-json3-dev libsqlite3-dev
  libbullet-dev librecast-dev libsodium-dev libcli11-dev
  libenet-dev libhiredis-dev redis-server
  libgtest-dev libgmock-dev libbenchmark-dev
  nodejs chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
updated=0
apt_install() {
  if [ "$updated" -eq 0 ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    updated=1
  fi
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$@"
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt_install "${missing[@]}"
fi
# Debian's nodejs ships npm separately; other builds of nodejs bring their own.
if ! command -v npm >/dev/null 2>&1; then
  echo "install-deps: installing npm"
  apt_install npm
fi

# The browser test's driver (tests/browser/package-lock.json); it drives the system's
# Chromium, so no browser is downloaded. Again only when the lock changed.
browser_dir="$(dirname "$0")/../tests/browser"
if [ ! -f "$browser_dir/node_modules/.package-lock.json" ] ||
   [ "$browser_dir/package-lock.json" -nt "$browser_dir/node_modules/.package-lock.json" ]; then
  echo "install-deps: npm ci in tests/browser"
  (cd "$browser_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
