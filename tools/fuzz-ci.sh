#!/bin/sh
# The short fuzz run of CI: each target for a fixed time from its seeds alone.
#   tools/fuzz-ci.sh [SECONDS]   (default 10 per target; the targets run side by side)
set -e
cd "$(dirname "$0")/.."
exec tools/fuzz.sh -t "${1:-10}" --fresh
