#!/bin/sh
# The peers scenario: the library beside PortAudio, OpenCV and libserialport; prints the table.
program="$TESSAK_LAB_BUILD/tests/lab/lab_peers"
[ -x "$program" ] || { echo "no $program: its peers' libraries were missing when it was built"; exit 1; }
exec timeout -s KILL 300 "$program"
