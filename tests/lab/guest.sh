#!/bin/sh
# Runs inside the lab guest (scripts/lab.sh): each scenario's lab tests, with its name, result
# and wall time; the status is 0 only when every scenario passed.
set -u
here=$(dirname "$0")
status=0
for scenario in "$@"; do
  echo "== lab scenario $scenario"
  started=$(date +%s)
  if sh "$here/$scenario.sh"; then result=passed; else result=FAILED; status=1; fi
  echo "== lab scenario $scenario: $result in $(($(date +%s) - started)) s"
done
exit $status
