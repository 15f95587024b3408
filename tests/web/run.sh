#!/usr/bin/env bash
# The browser journeys under ctest: skipped (77) with the reason where this
# machine lacks what they need (requirements.sh), else every journey file there run with Node.js.
#   $1 the source directory
set -euo pipefail
bash "$1/tests/web/requirements.sh" "$1" || exit $?
exec node --test "$1"/tests/web/*.test.mjs
