#!/bin/sh
# Runs every case of a lab test program in a process of its own (the camera's cases need one
# each) and fails when any case fails; a case that hangs is ended after five minutes and fails.
# Usage: run-each.sh PROGRAM [GTEST_FILTER]
set -u
program=$1
filter=${2:-*}
status=0
for case in $("$program" --gtest_list_tests --gtest_filter="$filter" |
  awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'); do
  echo "-- $case"
  timeout -s KILL 300 "$program" --gtest_filter="$case" --gtest_brief=1 || status=1
done
exit $status
