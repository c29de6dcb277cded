#!/bin/sh
# Link launcher: runs the link command that follows "--" with the options
# before it appended at its very end, after every option and library any
# linked library passed on, so that these options have the last word.
#   link_last.sh <option>... -- <link command>...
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
# The options are linker flags without spaces; word splitting is intended.
# shellcheck disable=SC2086
exec "$@" $options
