# Fresh Debian roots for the scripts that try the tree as a new machine meets it (sourced by
# packaging/test-deb and testing/suite-in-fresh-roots). The caller sets WORK, the folder the
# roots live in, and calls unmount_all when it ends. Needs root, debootstrap and the Debian
# archive, which comes from this machine's own apt sources.

MOUNTED=
ROOT_ENV='PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive'

# The Debian archive this machine installs from: the first URI of a suite that is not a
# security or updates suite, in the deb822 sources or the one-line ones.
mirror() {
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && awk '/^URIs:/ { uri = $2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) { print uri; exit } }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && awk '$1 == "deb" && $0 !~ /security/ {
            for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f"
    done
}

unmount_all() {
    for m in $MOUNTED; do umount -l "$m" 2>/dev/null || true; done
    MOUNTED=
}

# fresh_root SUITE NAME: $WORK/SUITE-NAME, a copy of the release's base root, with /proc, /dev
# and a /dev/shm of its own that anyone may write to, as on a booted machine; its path is left
# in $root. The base root is made once, under a lock, as scripts running
# at the same time may want it at once.
fresh_root() {
    base=$WORK/base-$1
    exec 9>"$WORK/base-$1.lock"
    flock 9
    if [ ! -d "$base" ]; then
        : "${MIRROR:=$(mirror | head -n 1)}"
        rm -rf --one-file-system "$base.tmp"
        debootstrap --variant=minbase "$1" "$base.tmp" "$MIRROR" >"$WORK/debootstrap-$1.log" 2>&1 ||
            { exec 9>&-; return 1; }
        mv "$base.tmp" "$base"
    fi
    exec 9>&-
    root=$WORK/$1-$2
    # A root left mounted by a run that was stopped: never remove through its /dev.
    remove_root "$root"
    cp -a "$base" "$root"
    mount -t proc proc "$root/proc" && MOUNTED="$root/proc $MOUNTED"
    mount --bind /dev "$root/dev" && MOUNTED="$root/dev $MOUNTED"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" && MOUNTED="$root/dev/shm $MOUNTED"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# remove_root ROOT: unmounts the root and removes it.
remove_root() {
    umount -l "$1/dev/shm" "$1/proc" "$1/dev" 2>/dev/null || true
    rm -rf --one-file-system "$1"
}

# in_root ROOT COMMAND: a shell command in the root, as root with a plain environment.
in_root() {
    chroot "$1" /usr/bin/env -i $ROOT_ENV /bin/sh -c "$2"
}

# in_root_alone ROOT COMMAND: in_root in a network namespace of its own, with only its loopback
# up. X servers and buses listen on abstract sockets, which belong to the network namespace, not
# to the root's files: alone, those the command starts meet no other root's nor the machine's.
in_root_alone() {
    unshare --net --mount --fork /bin/sh -c \
        'ip link set lo up && exec chroot "$0" /usr/bin/env -i '"$ROOT_ENV"' /bin/sh -c "$1"' "$1" "$2"
}
