#!/usr/bin/env bash
# Style and static checks of the C++ sources.
#   tools/check_style.sh [build folder...]  fails when clang-format would change
#                                         a source or clang-tidy warns; clang-tidy
#                                         reads the compile commands of the build
#                                         folders (build by default), merged; the
#                                         normal build must have been built (moc's
#                                         files). Fails too when no source is
#                                         tidied or a .cpp git knows is in none of
#                                         the folders' compile commands (./build.sh
#                                         style gives the normal, bench and fuzz
#                                         builds, which together cover them all)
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

builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=(build)
status=0

# Formatting: every source as .clang-format would write it.
unformatted=$(sources | xargs -r -P "$(nproc)" -n 16 clang-format-14 --dry-run 2>&1 \
                | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "clang-format would change $(echo "$unformatted" | wc -l) files (tools/check_style.sh --fix rewrites them):"
  echo "$unformatted" | sed 's/^/  /'
  status=1
fi

# Static checks (.clang-tidy) over every source that is ours: the files git
# knows, not what moc or the build writes. Each is tidied once, with the
# commands of the first folder that compiles it; a .cpp that no folder
# compiles would never be checked, so it fails the check.
for b in "${builds[@]}"; do
  if [ ! -f "$b/compile_commands.json" ]; then
    echo "$b/compile_commands.json is missing: configure and build first (./build.sh style does both)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "${builds[@]}" <<'PY'
import json, os, subprocess, sys
work, builds = sys.argv[1], sys.argv[2:]
ours = sorted(os.path.abspath(f) for f in subprocess.run(['git', 'ls-files', '--', '*.cpp'], capture_output=True,
                                                         text=True, check=True).stdout.split())
merged, owner = [], {}
for b in builds:
    for e in json.load(open(os.path.join(b, 'compile_commands.json'))):
        f = os.path.abspath(os.path.join(e['directory'], e['file']))
        if owner.setdefault(f, b) == b:
            merged.append(e)
json.dump(merged, open(os.path.join(work, 'compile_commands.json'), 'w'))
with open(os.path.join(work, 'tidied'), 'w') as out:
    out.writelines(f + '\n' for f in ours if f in owner)
with open(os.path.join(work, 'untidied'), 'w') as out:
    out.writelines(os.path.relpath(f) + '\n' for f in ours if f not in owner)
PY
mapfile -t files <"$work/tidied"
mapfile -t holes <"$work/untidied"
if [ ${#files[@]} -eq 0 ]; then
  echo "clang-tidy: none of the ${#holes[@]} sources is in the compile commands of ${builds[*]}: nothing was checked"
  exit 1
fi
if [ ${#holes[@]} -gt 0 ]; then
  echo "clang-tidy: ${#holes[@]} sources are in none of the compile commands of ${builds[*]}, so nothing checks them:"
  printf '  %s\n' "${holes[@]}"
  status=1
fi
start=$(date +%s)
# One clang-tidy a file, as many at once as there are cores.
if ! printf '%s\n' "${files[@]}" | xargs -r -P "$(nproc)" -n 1 clang-tidy-14 -p "$work" --quiet >"$work/log" 2>&1; then
  grep -E "(warning|error):" "$work/log" | sort -u
  grep -E "(warning|error):" "$work/log" -q || cat "$work/log"
  status=1
fi
echo "clang-tidy: ${#files[@]} files in $(( $(date +%s) - start )) s"
exit $status
