#!/usr/bin/env bash
# The symbols each installed library exports, against the lists kept in tests/install/exports/.
#   scripts/exports.sh --update [BUILD_DIR]   install BUILD_DIR (default build/) into a scratch
#                                             prefix and write the lists from it; commit them
#   scripts/exports.sh --check LIBDIR         compare the libraries in LIBDIR with the lists;
#                                             prints the differences and fails when there are any
#   scripts/exports.sh --check-declared INCLUDEDIR LIBDIR [CLANGXX]
#                                             fail unless the libraries in LIBDIR define every
#                                             function and variable that the headers under
#                                             INCLUDEDIR declare without defining, as clang
#                                             reads them (scripts/declared_symbols.py)
#
# A list holds the libraries' own definitions, demangled: their functions and objects. Where and
# how strongly a compiler emits the rest (inline functions, template instances, a class's vtable
# and typeinfo, which come with its members) varies between gcc and clang, with the optimisation
# and with the sanitizers, and the standard library's templates and the sanitizers' own symbols
# are not the libraries' interface; none of them is listed.
set -euo pipefail
cd "$(dirname "$0")/.."

lists=tests/install/exports
libraries=(libtessak libtessak-platform libtessak-companion)

exported() {
    nm -D --defined-only "$1" |
        awk '$2 ~ /^[TDBR]$/ { print $3 }' |
        c++filt |
        grep -Ev '^((vtable|typeinfo|typeinfo name|VTT|construction vtable) for |guard variable for )' |
        grep -Ev '^(std|__gnu_cxx)::' |
        grep -Ev '^_(init|fini|edata|end)$|^__bss_start$|^__(asan|odr_asan|ubsan|tsan|sanitizer|lsan)' |
        LC_ALL=C sort -u
}

update() {
    local build=${1:-build}
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    local prefix=$scratch
    cmake --install "$build" --prefix "$prefix" >/dev/null
    mkdir -p "$lists"
    for library in "${libraries[@]}"; do
        exported "$(libdir_of "$prefix")/$library.so.1" >"$lists/$library.txt"
        echo "$lists/$library.txt: $(wc -l <"$lists/$library.txt") symbols"
    done
}

libdir_of() {
    dirname "$(find "$1" -name 'libtessak.so.1' | head -n 1)"
}

check() {
    local libdir=$1 failed=0
    for library in "${libraries[@]}"; do
        if ! diff -u --label "$lists/$library.txt" --label "$libdir/$library.so.1" \
            "$lists/$library.txt" <(exported "$libdir/$library.so.1"); then
            failed=1
        fi
    done
    if [ $failed -ne 0 ]; then
        echo "The libraries export other symbols than the lists in $lists/ say (- listed only," \
            "+ exported only). A symbol that should stay inside belongs in a header of its own" \
            "layer, not between the export markers of a public header. If the change is" \
            "intended, run scripts/exports.sh --update and commit the lists." >&2
        return 1
    fi
}

# Every symbol a client's call or reference may need, whatever list says so.
check_declared() {
    local includedir=$1 libdir=$2 clangxx=${3:-clang++} declared missing
    declared=$(/usr/bin/python3 scripts/declared_symbols.py "$clangxx" "$includedir")
    missing=$(LC_ALL=C comm -23 <(echo "$declared" | LC_ALL=C sort -u) \
        <(for library in "${libraries[@]}"; do
            nm -D --defined-only "$libdir/$library.so.1" | awk '{ sub(/@.*/, "", $3); print $3 }'
        done | LC_ALL=C sort -u))
    if [ -n "$missing" ]; then
        echo "The installed headers declare these, and no installed library exports them (a" \
            "client that uses one fails to link); declare them between the export markers:" >&2
        echo "$missing" | c++filt >&2
        return 1
    fi
}

case "${1:-}" in
--update) update "${2:-}" ;;
--check) check "$2" ;;
--check-declared) check_declared "$2" "$3" "${4:-}" ;;
*)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
