#!/bin/sh
# The camera scenario: VideoStream on vivid.
exec sh "$(dirname "$0")/run-each.sh" "$TESSAK_LAB_BUILD/tests/lab/lab_camera_test" "${TESSAK_LAB_FILTER:-*}"
