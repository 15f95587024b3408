#!/usr/bin/env bash
# `make package`: CPack builds the Debian package from the install rules; it
# must hold exactly the installed files, depend only on packages this
# machine has, install with dpkg -i and leave nothing behind after dpkg -r.
# dpkg works on a root of its own here (--root), so the test never touches
# the machine's own packages.  Without dpkg the test is skipped (code 77).
#   $1 the build directory, $2 the source directory
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in dpkg dpkg-deb dpkg-shlibdeps cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing, so the Debian package cannot be built or installed here"
    exit 77
  fi
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/lanternfolio_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single lanternfolio_*.deb: ${debs[*]}"
deb="${debs[0]}"
[ "$(dpkg-deb -f "$deb" Package)" = lanternfolio ] || fail "the package is not named lanternfolio"
version="$(dpkg-deb -f "$deb" Version)"

contents="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)"
expected="./usr/bin/LFX120
./usr/bin/lfview
./usr/bin/lfx
./usr/share/doc/lanternfolio/README.md
./usr/share/lanternfolio/LFX.CFG
./usr/share/lanternfolio/TOUR.TXT
./usr/share/man/man1/lfview.1
./usr/share/man/man1/lfweb.1
./usr/share/man/man1/lfx.1"
# lfweb and the viewer's files for the browser, when there is a web build.
web_build="$(sed -n 's/^LF_WEB_BUILD:PATH=//p' "$build/CMakeCache.txt")"
if [ -f "$web_build/web/files/lfview.wasm" ]; then
  expected="$( (echo "$expected"; echo ./usr/bin/lfweb
    for name in lanternfolio.css lanternfolio.js lfstatic.css lfview.js lfview.wasm; do
      echo "./usr/share/lanternfolio/web/$name"
    done) | sort)"
fi
[ "$contents" = "$expected" ] || fail "the package holds: $contents"

# Every dependency is a package this machine has, in a version that meets it.
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || fail "the package declares no dependencies"
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  name="$(awk '{print $1}' <<<"$item")"
  constraint="$(sed -n 's/.*(\(.*\)).*/\1/p' <<<"$item")"
  have="$(dpkg-query -W -f '${Version}' "$name" 2>/dev/null)" || fail "dependency $name is not installed"
  if [ -n "$constraint" ]; then
    dpkg --compare-versions "$have" ${constraint% *} "${constraint#* }" ||
      fail "dependency $name ($constraint): this machine has $have"
  fi
done

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
# The dependencies were checked above against this machine; the private root
# has no packages of its own to meet them.
dpkg --root="$root" --force-depends -i "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Status}' lanternfolio)" = \
  "install ok installed" ] || fail "dpkg does not list lanternfolio as installed"
# The package's version is the one the programs report.
[ "$("$root/usr/bin/lfx" --version)" = "lfx (Lanternfolio) $version" ] ||
  fail "the installed lfx says '$("$root/usr/bin/lfx" --version)', the package is $version"
[ "$("$root/usr/bin/lfview" --version)" = "lfview (Lanternfolio) $version" ] ||
  fail "the installed lfview says '$("$root/usr/bin/lfview" --version)', the package is $version"

dpkg --root="$root" -r lanternfolio >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
left="$(cd "$root" && find . -path ./var -prune -o ! -name . -print)"
[ -z "$left" ] || fail "dpkg -r left behind: $left"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed and removed cleanly"
