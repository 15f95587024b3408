#!/usr/bin/env bash
# `make package`: CPack builds the Debian package from the install rules; it
# must hold exactly the installed files (the manual pages compressed, a
# copyright file and a changelog), carry a Debian revision in its version,
# depend only on packages this machine has, pass lintian without an error
# (where lintian is installed; its warnings are printed), install with
# dpkg -i and leave nothing behind after dpkg -r.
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
# The upstream version, then the package's own revision.
[[ "$version" =~ ^[0-9.]+-[0-9]+$ ]] || fail "the version $version has no Debian revision"
upstream="${version%-*}"

contents="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)"
expected="./usr/bin/LFX120
./usr/bin/lfview
./usr/bin/lfx
./usr/share/doc/lanternfolio/README.md
./usr/share/doc/lanternfolio/changelog.Debian.gz
./usr/share/doc/lanternfolio/copyright
./usr/share/lanternfolio/LFX.CFG
./usr/share/lanternfolio/TOUR.TXT
./usr/share/man/man1/LFX120.1.gz
./usr/share/man/man1/lfview.1.gz
./usr/share/man/man1/lfweb.1.gz
./usr/share/man/man1/lfx.1.gz"
# lfweb and the viewer's files for the browser, when there is a web build.
web_build="$(sed -n 's/^LF_WEB_BUILD:PATH=//p' "$build/CMakeCache.txt")"
if [ -f "$web_build/web/files/lfview.wasm" ]; then
  expected="$( (echo "$expected"; echo ./usr/bin/lfweb
    for name in lanternfolio.css lanternfolio.js lfstatic.css lfview.js lfview.js.gz lfview.wasm \
      lfview.wasm.gz; do
      echo "./usr/share/lanternfolio/web/$name"
    done) | sort)"
fi
[ "$contents" = "$expected" ] || fail "the package holds: $contents"

# The manual pages name the files where the package puts them.
dpkg-deb -x "$deb" "$work/files"
zcat "$work/files/usr/share/man/man1/lfx.1.gz" | grep -q '/usr/share/lanternfolio/TOUR.TXT' ||
  fail "lfx.1 does not name the installed tour /usr/share/lanternfolio/TOUR.TXT"
! zgrep -q '@PREFIX@' "$work/files/usr/share/man/man1/"*.1.gz || fail "a manual page kept @PREFIX@"
[ "$(readlink "$work/files/usr/share/man/man1/LFX120.1.gz")" = lfx.1.gz ] ||
  fail "LFX120.1.gz is not a link to lfx.1.gz"

# Debian's own check of a package: no error; its warnings are shown.
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>/dev/null || true
  grep -q '^E: ' "$work/lintian.log" && { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
  grep '^W: ' "$work/lintian.log" | sed 's/^/lintian: /' || true
else
  echo "lintian is not installed: the package is not checked by it"
fi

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
[ "$("$root/usr/bin/lfx" --version)" = "lfx (Lanternfolio) $upstream" ] ||
  fail "the installed lfx says '$("$root/usr/bin/lfx" --version)', the package is $version"
[ "$("$root/usr/bin/lfview" --version)" = "lfview (Lanternfolio) $upstream" ] ||
  fail "the installed lfview says '$("$root/usr/bin/lfview" --version)', the package is $version"

dpkg --root="$root" -r lanternfolio >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "dpkg -r failed"; }
left="$(cd "$root" && find . -path ./var -prune -o ! -name . -print)"
[ -z "$left" ] || fail "dpkg -r left behind: $left"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed and removed cleanly"
