#!/bin/sh
# The serial scenario: SerialPort on the 8250 UART.
exec sh "$(dirname "$0")/run-each.sh" "$TESSAK_LAB_BUILD/tests/lab/lab_serial_test" "${TESSAK_LAB_FILTER:-*}"
