#!/bin/busybox sh
# The lab guest's init (scripts/lab.sh fills in the paths): the host's / read-only over 9p
# under a tmpfs overlay, fresh kernel file systems, the results share at its host path, the
# unpacked kernel's modules where modprobe looks; then the run script, its status into the share,
# and power off.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
while read -r module; do insmod "/modules/$module"; done </modules/order

mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=512000 hostroot /lower
mount -t tmpfs -o mode=755 upper /upper
mkdir -p /upper/data /upper/work
mount -t overlay -o lowerdir=/lower,upperdir=/upper/data,workdir=/upper/work root /newroot
root=/newroot
mount -t proc proc $root/proc
mount -t sysfs sys $root/sys
mount -t devtmpfs dev $root/dev
mkdir -p $root/dev/pts $root/dev/shm
mount -t devpts -o newinstance,ptmxmode=0666 devpts $root/dev/pts
ln -sf pts/ptmx $root/dev/ptmx
mount -t tmpfs -o mode=1777 tmp $root/tmp
mount -t tmpfs -o mode=1777 shm $root/dev/shm
mount -t tmpfs -o mode=755 run $root/run
mkdir -p "$root@SHARE@" "$root/lib/modules/@KVER@"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 labshare "$root@SHARE@"
mount --bind "$root@MODULES@" "$root/lib/modules/@KVER@"

chroot $root /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/tmp \
  TERM=dumb LANG=C.UTF-8 /bin/sh "@SHARE@/run.sh" </dev/console >/dev/console 2>&1
echo $? >"$root@SHARE@/status"
sync
poweroff -f
