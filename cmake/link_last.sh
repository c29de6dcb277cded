#!/bin/sh
# Link launcher: runs the link command that follows "--" with the options
# before it appended at its very end, after every option and library any
# linked library passed on, so that these options have the last word.
#   link_last.sh [--record <file>] <option>... -- <link command>...
# With --record, <file> receives the folder the link ran in, then every input
# file the linker opened, one a line (the linker's --trace: archives whether
# or not a member was taken, shared libraries found through -l), whatever
# the generator, a library's link options or response files put on the line.
record=""
if [ "${1:-}" = "--record" ]; then
    record=$2
    shift 2
fi
options=""
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    options="$options $1"
    shift
done
if [ "$#" -eq 0 ]; then
    echo "link_last.sh: no \"--\" before the link command" >&2
    exit 2
fi
shift
if [ -n "$record" ]; then
    # The trace goes to standard output; the linker's messages stay on
    # standard error, where the build shows them.
    exec >"$record"
    pwd
    options="$options -Wl,--trace"
fi
# The options are linker flags without spaces; word splitting is intended.
# shellcheck disable=SC2086
exec "$@" $options
