#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the German locale the
# number-formatting tests switch to; packages named as arguments too (CI: clang). Idempotent:
# quiet when everything is present, and runs apt-get update only when something is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libssl-dev libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev librsvg2-dev libfontconfig-dev fonts-wqy-microhei
  libqrencode-dev libzip-dev libpugixml-dev libzbar-dev zlib1g-dev
  locales
  "$@"
)

# A locale whose decimal mark is ',' (the number tests prove it changes nothing).
TEST_LOCALE=de_DE.UTF-8

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# `locale -a` spells it de_DE.utf8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "install-deps: generating the locale $TEST_LOCALE"
  $SUDO localedef -i de_DE -c -f UTF-8 "$TEST_LOCALE"
fi
