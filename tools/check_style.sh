#!/usr/bin/env bash
# Style and static checks of the C++ sources.
#   tools/check_style.sh [build folder]   fails when clang-format would change a
#                                         source or clang-tidy warns; clang-tidy
#                                         reads the compile commands of the build
#                                         folder (build by default), which must
#                                         have been built (moc's files)
#   tools/check_style.sh --fix            rewrites every source in the style of
#                                         .clang-format
# Needs clang-format-14 and clang-tidy-14 (./build.sh style installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

sources() { git ls-files -- '*.cpp' '*.h'; }

if [ "${1:-}" = "--fix" ]; then
  sources | xargs -r -P "$(nproc)" -n 16 clang-format-14 -i
  exit 0
fi

build=${1:-build}
status=0

# Formatting: every source as .clang-format would write it.
unformatted=$(sources | xargs -r -P "$(nproc)" -n 16 clang-format-14 --dry-run 2>&1 \
                | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "clang-format would change $(echo "$unformatted" | wc -l) files (tools/check_style.sh --fix rewrites them):"
  echo "$unformatted" | sed 's/^/  /'
  status=1
fi

# Static checks (.clang-tidy) over every source of the build that is ours:
# the files git knows, not what moc or the build writes.
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure and build first (./build.sh test)" >&2
  exit 1
fi
files=$(python3 - "$build/compile_commands.json" <<'PY'
import json, os, subprocess, sys
ours = set(os.path.abspath(f) for f in subprocess.run(['git', 'ls-files', '--', '*.cpp'], capture_output=True,
                                                      text=True, check=True).stdout.split())
seen = sorted({os.path.abspath(os.path.join(e['directory'], e['file'])) for e in json.load(open(sys.argv[1]))})
print('\n'.join(f for f in seen if f in ours))
PY
)
start=$(date +%s)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One clang-tidy a file, as many at once as there are cores.
if ! echo "$files" | xargs -r -P "$(nproc)" -n 1 clang-tidy-14 -p "$build" --quiet >"$log" 2>&1; then
  grep -E "(warning|error):" "$log" | sort -u
  grep -E "(warning|error):" "$log" -q || cat "$log"
  status=1
fi
echo "clang-tidy: $(echo "$files" | wc -l) files in $(( $(date +%s) - start )) s"
exit $status
