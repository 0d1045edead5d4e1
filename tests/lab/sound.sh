#!/bin/sh
# The sound scenario: SoundStream on snd-aloop.
exec sh "$(dirname "$0")/run-each.sh" "$TESSAK_LAB_BUILD/tests/lab/lab_sound_test" "${TESSAK_LAB_FILTER:-*}"
