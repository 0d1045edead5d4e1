#!/usr/bin/env bash
# The lab: boots Debian's stock kernel in QEMU with this machine's root filesystem as the
# guest's root and runs the lab tests there, against real kernel drivers (vivid, snd-aloop, the
# 8250 UART), beside the libraries users pick instead. Returns the tests' status.
#   scripts/lab.sh                   every scenario: camera serial sound peers
#   scripts/lab.sh camera            one scenario (or several, in the order given)
#   scripts/lab.sh --shell           the guest's shell on this terminal, for looking around
# TESSAK_LAB_BUILD names the build tree whose programs the guest runs (default build/, built
# here if needed); TESSAK_LAB_FILTER (a GoogleTest filter) picks cases within the scenarios;
# TESSAK_LAB_CPUS sets the guest's processors (default: this machine's, at most 4); the kernel,
# the initramfs and the results live in build-lab/.
#
# The guest sees / read-only (over 9p) under a tmpfs overlay, with fresh /proc, /sys, /dev,
# /tmp and /run; build-lab/share is its one writable window onto this machine, at the same path.
# Its console is this terminal's output; its second UART (/dev/ttyS1) is a socket that
# tests/lab/uart_host.py serves.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
lab=$repo/build-lab
build=$(realpath -m "${TESSAK_LAB_BUILD:-build}")

scenarios=()
shell=0
for arg in "$@"; do
  case "$arg" in
    --shell) shell=1 ;;
    camera | serial | sound | peers) scenarios+=("$arg") ;;
    *) echo "lab.sh: unknown scenario '$arg' (camera, serial, sound, peers, --shell)" >&2; exit 2 ;;
  esac
done
[ ${#scenarios[@]} -gt 0 ] || scenarios=(camera serial sound peers)

scripts/setup.sh qemu-system-x86 busybox-static kmod cpio v4l-utils alsa-utils \
  portaudio19-dev libopencv-videoio-dev libserialport-dev

# The stock kernel, downloaded and unpacked into build-lab/kernel, never installed.
kernel_package() {
  apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ { print $2; exit }'
}
unpack_kernel() {
  local package
  package=$(kernel_package)
  [ -n "$package" ] || { apt-get update -qq >/dev/null; package=$(kernel_package); }
  [ -n "$package" ] || { echo "lab.sh: no kernel package behind linux-image-amd64" >&2; exit 1; }
  if [ ! -f "$lab/kernel/$package.unpacked" ]; then
    rm -rf "$lab/kernel" && mkdir -p "$lab/kernel"
    (cd "$lab/kernel" && apt-get download -qq "$package" 2>/dev/null &&
      dpkg-deb -x ./*.deb root && rm -f ./*.deb)
    depmod -b "$lab/kernel/root" "${package#linux-image-}"
    touch "$lab/kernel/$package.unpacked"
  fi
  kver=${package#linux-image-}
  kroot=$lab/kernel/root
}

# Static busybox, the modules that reach the host's root (with what they depend on, in load
# order) and the init script.
build_initramfs() {
  local dir=$lab/initramfs
  rm -rf "$dir" && mkdir -p "$dir"/{bin,modules,proc,sys,dev,lower,upper,newroot}
  cp /bin/busybox "$dir/bin/busybox"
  local module
  for module in virtio_pci 9pnet_virtio 9p overlay; do
    modprobe --show-depends -S "$kver" -d "$kroot" "$module" | awk '$1 == "insmod" { print $2 }'
  done | awk '!seen[$0]++' | while read -r module; do
    cp "$module" "$dir/modules/"
    basename "$module" >>"$dir/modules/order"
  done
  sed -e "s|@REPO@|$repo|g" -e "s|@SHARE@|$lab/share|g" -e "s|@KVER@|$kver|g" \
    -e "s|@MODULES@|$kroot/lib/modules/$kver|g" tests/lab/init.sh >"$dir/init"
  chmod +x "$dir/init"
  (cd "$dir" && find . | cpio -o -H newc --quiet | gzip -1) >"$lab/initramfs.cpio.gz"
}

# KVM only where it can run a guest: /dev/kvm may be there on a machine whose processor offers
# no hardware virtualisation (a virtual machine without nesting), and the kernel then hangs
# after decompressing. TESSAK_LAB_ACCEL overrides the choice.
accelerator() {
  if [ -n "${TESSAK_LAB_ACCEL:-}" ]; then
    echo "$TESSAK_LAB_ACCEL"
  elif [ -w /dev/kvm ] && grep -qwE 'vmx|svm' /proc/cpuinfo; then
    echo kvm
  else
    echo tcg,thread=multi
  fi
}

# What the guest runs, as its init's last step: the lab tests of each scenario, or a shell.
write_run_script() {
  mkdir -p "$lab/share"
  rm -f "$lab/share/status"
  {
    echo "cd '$repo'"
    echo "export TESSAK_LAB_BUILD='$build' TESSAK_LAB_SHARE='$lab/share'"
    echo "export TESSAK_LAB_FILTER='${TESSAK_LAB_FILTER:-*}'"
    if [ $shell -eq 1 ]; then echo "exec sh -i </dev/console >/dev/console 2>&1"; fi
    echo "tests/lab/guest.sh ${scenarios[*]}"
  } >"$lab/share/run.sh"
}

# Configured again each time, so that a build made before the peers' libraries were installed
# finds them now.
ensure_built() {
  local options=()
  [ -f "$build/CMakeCache.txt" ] ||
    options=(-DTESSAK_BUILD_TESTS=ON -DTESSAK_BUILD_EXAMPLES=ON -DTESSAK_WERROR=ON)
  cmake -S . -B "$build" "${options[@]}" >/dev/null
  cmake --build "$build" -j"${TESSAK_JOBS:-$(nproc)}" --target tessak-lab
}

boot() {
  local uart=$lab/uart.sock
  rm -f "$uart"
  /usr/bin/python3 tests/lab/uart_host.py "$uart" &
  local host=$!
  # QEMU connects at once; it waits for nobody, so the host side listens first.
  local tries=0
  until [ -S "$uart" ] || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  # QEMU connects to the host side and reconnects when it hangs up.
  local smp=${TESSAK_LAB_CPUS:-$(($(nproc) < 4 ? $(nproc) : 4))}
  timeout 1500 qemu-system-x86_64 -accel "$(accelerator)" -cpu max -smp "$smp" -m 2048 \
    -nodefaults -display none -no-reboot \
    -kernel "$kroot/boot/vmlinuz-$kver" -initrd "$lab/initramfs.cpio.gz" \
    -append "console=ttyS0 quiet loglevel=3 panic=-1 tessak.lab" \
    -chardev stdio,id=console,signal=off -serial chardev:console \
    -chardev "socket,id=uart,path=$uart,reconnect=1" -serial chardev:uart \
    -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=$lab/share,mount_tag=labshare,security_model=none,multidevs=remap" \
    -device virtio-rng-pci </dev/null || true
  kill "$host" 2>/dev/null || true
  wait "$host" 2>/dev/null || true
}

started=$(date +%s)
ensure_built
unpack_kernel
build_initramfs
write_run_script
boot
status=$(cat "$lab/share/status" 2>/dev/null || echo "no status: the guest did not finish")
echo "== the lab: ${scenarios[*]}: status $status, $(($(date +%s) - started)) s"
[ "$status" = 0 ]
