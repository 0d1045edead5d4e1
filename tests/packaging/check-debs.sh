#!/usr/bin/env bash
# Checks the Debian packages in the folder given (scripts/package.sh builds them): what each
# holds, and that libtessak1 depends on the package of every system library the libraries are
# linked against, and libtessak-dev on libtessak1 of its own version.
set -euo pipefail

dir=$1
failures=0
fail() {
    echo "check-debs: $*" >&2
    failures=$((failures + 1))
}

only_deb() {
    local found=("$dir"/"$1"_*.deb)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || {
        echo "check-debs: expected one $1 package in $dir" >&2
        exit 1
    }
    echo "${found[0]}"
}

runtime=$(only_deb libtessak1)
dev=$(only_deb libtessak-dev)
version=$(dpkg-deb -f "$runtime" Version)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=./usr/lib/$multiarch

contents() { dpkg-deb -c "$1" | awk '{ print $6 }'; }
expect_file() { contents "$1" | grep -qx -- "$2" || fail "$(basename "$1") lacks $2"; }
expect_none() { ! contents "$1" | grep -q -- "$2" || fail "$(basename "$1") holds $2"; }

for library in libtessak libtessak-platform libtessak-companion; do
    expect_file "$runtime" "$libdir/$library.so.$version"
    expect_file "$runtime" "$libdir/$library.so.1"
    expect_file "$dev" "$libdir/$library.so"
done
expect_none "$runtime" '\.h$'
expect_none "$runtime" '\.so$'
for file in include/tessak/SoundStream.h include/tessak/platform/afxwin.h \
    include/tessak/platform/export.h "lib/$multiarch/cmake/tessak/tessakConfig.cmake" \
    "lib/$multiarch/pkgconfig/tessak.pc"; do
    expect_file "$dev" "./usr/$file"
done
expect_none "$dev" '\.so\.'

# Under /usr neither the libraries nor pkg-config's clients need a run-time path.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$runtime" "$scratch"
dpkg-deb -x "$dev" "$scratch"
grep -q -- '-rpath' "$scratch/usr/lib/$multiarch/pkgconfig/tessak.pc" && fail "tessak.pc carries an rpath"

# Every system library a binary of a package needs is in a package it depends on.
check_needed() {
    local package=$1 depends=$2 binary=$3 needed owner
    objdump -p "$binary" | grep -q 'R\(UN\)\?PATH' && fail "$(basename "$binary") carries a run-time path"
    for needed in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
        case $needed in libtessak*) continue ;; esac
        owner=$(dpkg -S "/usr/lib/$multiarch/$needed" "/lib/$multiarch/$needed" 2>/dev/null |
            head -n 1 | cut -d: -f1 || true)
        if [ -z "$owner" ]; then
            fail "no Debian package holds $needed"
        elif ! tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF -- "$owner"; then
            fail "$package needs $needed from $owner, but depends on: $depends"
        fi
    done
}

depends=$(dpkg-deb -f "$runtime" Depends)
for library in "$scratch/usr/lib/$multiarch"/libtessak*.so.1; do
    check_needed libtessak1 "$depends" "$library"
done
grep -q "^libtessak1 (= $version)" <<<"$(dpkg-deb -f "$dev" Depends)" ||
    fail "libtessak-dev does not depend on libtessak1 (= $version): $(dpkg-deb -f "$dev" Depends)"

# The Python module, where the build has it: the package imports with the libraries of
# libtessak1 beside it and nothing else, under Debian's own interpreter.
python=$(ls "$dir"/python3-tessak_*.deb 2>/dev/null || true)
if [ -n "$python" ]; then
    site=./usr/lib/python3/dist-packages/tessak
    expect_file "$python" "$site/__init__.py"
    expect_file "$python" "$site/__init__.pyi"
    contents "$python" | grep -q "^$site/_tessak\.cpython-.*\.so$" || fail "python3-tessak lacks the extension"
    python_depends=$(dpkg-deb -f "$python" Depends)
    for wanted in "libtessak1 (= $version)" python3-numpy; do
        grep -qF -- "$wanted" <<<"$python_depends" || fail "python3-tessak does not depend on $wanted"
    done
    dpkg-deb -x "$python" "$scratch"
    for extension in "$scratch/${site#./}"/_tessak*.so; do
        check_needed python3-tessak "$python_depends" "$extension"
    done
    LD_LIBRARY_PATH="$scratch/usr/lib/$multiarch" PYTHONPATH="$scratch/usr/lib/python3/dist-packages" \
        /usr/bin/python3 -s -c 'import tessak, numpy; tessak.dx(numpy.zeros((3, 3, 3), numpy.uint8))' ||
        fail "python3-tessak does not import"
fi

if [ $failures -ne 0 ]; then exit 1; fi
echo "check-debs: $(basename "$runtime") and $(basename "$dev")${python:+ and $(basename "$python")} hold what they should"
echo "  libtessak1 depends on: $depends"
