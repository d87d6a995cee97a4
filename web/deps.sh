#!/usr/bin/env bash
# Builds zlib and libpng for WebAssembly from Debian's own source packages into DIR
# (include/, lib/). apt gets a private configuration whose source list is the machine's own
# Debian entries for its release, as deb-src, so the project names no package host.
# Usage: web/deps.sh DIR
set -euo pipefail
out=$(realpath -m "$1")
[ -f "$out/lib/libpng.a" ] && [ -f "$out/lib/libz.a" ] && exit 0

. /etc/os-release
codename=${VERSION_CODENAME:?the machine names no Debian release}
apt_dir=$out/apt
src=$out/src
rm -rf "$apt_dir" "$src"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$src"

# The machine's sources, both formats, reduced to the entries of the release itself.
python3 - "$codename" >"$apt_dir/sources.sources" <<'PY'
import glob, re, sys
codename = sys.argv[1]
entries = []
def add(uris, comps, signed):
    for uri in uris:
        entry = {"URIs": uri, "Comps": comps, "Signed": signed}
        if entry not in entries:
            entries.append(entry)
for path in glob.glob("/etc/apt/sources.list.d/*.sources"):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if fields.get("enabled", "yes").lower() == "no":
            continue
        if "deb" not in fields.get("types", "").split():
            continue
        if codename not in fields.get("suites", "").split():
            continue
        add(fields.get("uris", "").split(), fields.get("components", "main"),
            fields.get("signed-by", ""))
for path in ["/etc/apt/sources.list"] + glob.glob("/etc/apt/sources.list.d/*.list"):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        signed = ""
        m = re.match(r"deb\s+\[([^\]]*)\]\s+(.*)", line)
        if m:
            for opt in m.group(1).split():
                if opt.startswith("signed-by="):
                    signed = opt.split("=", 1)[1]
            rest = m.group(2).split()
        elif line.startswith("deb "):
            rest = line.split()[1:]
        else:
            continue
        if len(rest) >= 3 and rest[1] == codename:
            add([rest[0]], " ".join(rest[2:]), signed)
if not entries:
    sys.exit("deps: the machine has no Debian source entry for " + codename)
for e in entries:
    print("Types: deb-src")
    print("URIs: " + e["URIs"])
    print("Suites: " + codename)
    print("Components: " + e["Comps"])
    if e["Signed"]:
        print("Signed-By: " + e["Signed"])
    print()
PY

apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
          -o "APT::Sandbox::User=$(id -un)" -o "Debug::NoLocking=1")
cp "$apt_dir/sources.sources" "$apt_dir/parts/"
apt-get "${apt_opts[@]}" -qq update
(cd "$src" && apt-get "${apt_opts[@]}" -qq source "zlib/$codename" "libpng1.6/$codename" >/dev/null)

# zlib's own CMake wants a file the Debian tarball leaves out: its library is a handful of C
# files, compiled directly.
zdir=$(find "$src" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
mkdir -p "$out/include" "$out/lib" "$out/zobj"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
         inftrees trees uncompr zutil; do
  emcc -O2 -c "$zdir/$f.c" -o "$out/zobj/$f.o" -DHAVE_UNISTD_H
done
emar rcs "$out/lib/libz.a" "$out"/zobj/*.o
cp "$zdir/zlib.h" "$zdir/zconf.h" "$out/include/"

pdir=$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
emcmake cmake -S "$pdir" -B "$out/png-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$out" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DZLIB_INCLUDE_DIR="$out/include" -DZLIB_LIBRARY="$out/lib/libz.a" -DM_LIBRARY= >/dev/null
cmake --build "$out/png-build" -j "${JOBS:-6}" >/dev/null
cmake --install "$out/png-build" >/dev/null
rm -rf "$out/zobj" "$out/png-build" "$apt_dir" "$src"
