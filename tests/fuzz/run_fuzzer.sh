#!/usr/bin/env bash
# Runs one fuzz target of build-fuzz for FUZZ_SECS seconds and says whether it
# found anything; ./build.sh fuzz runs every target through it.
#   FUZZ_ROOT=<build-fuzz> FUZZ_SECS=<seconds> FUZZ_KEPT=<tests/fuzz/corpus> run_fuzzer.sh <target>
#
# A crash, a sanitizer report, a leak, running out of memory or any other
# failure fails at once. A timeout (an input that ran longer than ten seconds
# of wall-clock time) is judged again, because on a busy machine a quick
# input can outlast ten seconds while the process waits for a core: the
# input is run alone with a limit of a minute, up to three times, and its CPU
# time decides. It is a finding when it still times out having burnt more
# than ten seconds of CPU (a loop), times out every time (a process blocked
# for good), or finishes but needed more than ten seconds of CPU (an input
# slow on any machine). An input that finishes in less was the machine's: it
# is moved to findings/busy/ and fuzzing goes on for the seconds left.
set -uo pipefail

t=$1
root=$FUZZ_ROOT
limit=10         # seconds a unit may take, wall-clock while fuzzing, CPU when judged alone
alone_limit=60   # wall-clock seconds a unit is given when run alone
tries=3          # runs alone before a unit that never finishes is called a hang
resumes=5        # timeouts judged the machine's before the target stops early

kept=()
[ -d "$FUZZ_KEPT/$t" ] && kept=("$FUZZ_KEPT/$t")
# Leaks are looked for: LeakSanitizer checks each input that leaves more
# memory allocated than it found, and the whole process at its end. What Qt
# keeps by design until the process ends is suppressed in lsan.supp beside
# this script, each entry with its reason.
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

fail() { # <reason> <log>
  echo "$t: FAILED ($1; log: $2)"
  tail -n 40 "$2"
  exit 1
}

# Runs `unit` alone with the generous limit; sets `cpu` (user + system
# seconds, as "12.345") and returns the fuzzer's exit status.
run_alone() { # <unit> <log>
  local TIMEFORMAT='%3U %3S' times status
  # `time` writes to the shell's standard error: caught apart from the run's.
  times=$( { time "$root/fuzz/$t" -timeout="$alone_limit" -rss_limit_mb=3072 "$1" >"$2" 2>&1; } 2>&1 )
  status=$?
  cpu=$(awk '{ printf "%.3f", $1 + $2 }' <<<"$times")
  return $status
}

# Judges the timed-out `unit`: returns 0 when it was the machine's.
judge_timeout() { # <unit> <log>
  local try status
  for ((try = 1; try <= tries; try++)); do
    run_alone "$1" "$2.alone$try"
    status=$?
    if [ "$status" -eq 0 ]; then
      if awk -v c="$cpu" -v l="$limit" 'BEGIN { exit !(c > l) }'; then
        fail "an input that needs ${cpu} s of CPU alone, more than ${limit} s: $1" "$2.alone$try"
      fi
      echo "$t: a timeout while fuzzing was the machine's: the input runs alone in ${cpu} s of CPU ($1)"
      return 0
    fi
    if [ "$status" -ne 70 ] || ! grep -q "ERROR: libFuzzer: timeout" "$2.alone$try"; then
      fail "the timed-out input fails alone too: $1" "$2.alone$try"
    fi
    if awk -v c="$cpu" -v l="$limit" 'BEGIN { exit !(c > l) }'; then
      fail "a hang: alone, the input ran ${alone_limit} s and burnt ${cpu} s of CPU: $1" "$2.alone$try"
    fi
  done
  fail "a hang: alone, the input did not finish in ${alone_limit} s, ${tries} times: $1" "$2.alone$tries"
}

rm -f "$root/$t".*log*
start=$SECONDS
runs=0
session=0
while :; do
  session=$((session + 1))
  left=$((FUZZ_SECS - (SECONDS - start)))
  [ "$left" -lt 1 ] && break
  log="$root/$t.log"
  [ "$session" -gt 1 ] && log="$root/$t.$session.log"
  "$root/fuzz/$t" -max_total_time="$left" -timeout="$limit" -rss_limit_mb=3072 -print_final_stats=1 -detect_leaks=1 \
    -artifact_prefix="$root/findings/$t-" "$root/corpus/$t" "${kept[@]}" >"$log" 2>&1
  status=$?
  done_runs=$(grep -m1 "^stat::number_of_executed_units" "$log" | cut -d: -f4 | tr -d " ")
  runs=$((runs + ${done_runs:-0}))
  [ "$status" -eq 0 ] && break
  # Only a timeout and nothing else is judged again.
  unit=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ "$status" -ne 70 ] || ! grep -q "ERROR: libFuzzer: timeout" "$log" \
     || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:" "$log" \
     || [ -z "$unit" ] || [ ! -f "$unit" ] || [[ "$(basename "$unit")" != "$t-timeout-"* ]]; then
    summary=$(grep -m1 "^SUMMARY: " "$log")
    fail "${summary:-a finding}" "$log"
  fi
  judge_timeout "$unit" "$log"
  mkdir -p "$root/findings/busy"
  mv "$unit" "$root/findings/busy/"
  if [ "$session" -gt "$resumes" ]; then
    echo "$t: stopped $((FUZZ_SECS - (SECONDS - start))) s early after ${session} timeouts that were the machine's"
    break
  fi
done
echo "$t: ${runs} runs, no finding"
