#!/usr/bin/env bash
# Makes the release of the commit checked out (HEAD) in out/release/:
#   qex-intro-VERSION.tar.gz            the source (git archive: nothing generated), with debian/
#   qex-intro_VERSION-1_ARCH.deb        the Debian package, built from that tarball by
#   qex-intro-dbgsym_VERSION-1_ARCH.deb   dpkg-buildpackage, and its debug symbols
#   qex-intro-VERSION-dos.zip           INTRO.COM, FILE_ID.DIZ, README.TXT and the licences
#   qex-intro-VERSION-windows.zip       intro.exe, README.txt and the licences
#   qex-intro-VERSION-web.zip           the web page's folder, and the page in one file:
#   qex-intro-VERSION.html
#   SHA256SUMS                          the SHA-256 of each of them
# Everything is built from the tarball, unpacked in a fresh build/release/ of
# its own, with the settings of this command line only (never a build
# folder's cache), and with SOURCE_DATE_EPOCH set to the commit's time: two
# runs on one commit make the same bytes, wherever the source is
# (docs/release.md says how to check). The artefacts are made aside and moved
# into out/release/ only when every one of them is made and checked; a failed
# run says which one and why, and leaves out/release/ as it was.
#   scripts/release.sh [--without-windows] [--web-address URL]
# --without-windows: no Windows archive and no intro.exe in the package, for
#   a machine without MinGW-w64 (which is then not installed either).
# --web-address URL: the address the page will be served from (its og:url).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=true
web_address=""
usage="usage: release.sh [--without-windows] [--web-address URL]"
while (($#)); do
  case $1 in
    --without-windows) windows=false ;;
    --web-address) web_address=${2:?"release.sh: --web-address needs a URL ($usage)"}; shift ;;
    --web-address=*) web_address=${1#*=} ;;
    *) echo "release.sh: unknown option '$1' ($usage)" >&2; exit 2 ;;
  esac
  shift
done
fail() {
  echo "release.sh: $*" >&2
  exit 1
}
lists=("$root/scripts/packages-run.txt" "$root/scripts/packages-dos.txt" "$root/scripts/packages-release.txt"
       "$root/scripts/packages-web.txt")
$windows && lists+=("$root/scripts/packages-windows.txt")
"$root/scripts/install-deps.sh" --for "making the release" "${lists[@]}"
# What each artefact needs, checked before anything is built.
tools=(git:git python3:python3 node:nodejs clang++:clang ld.lld:lld llvm-objcopy:llvm help2man:help2man
       dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian appstreamcli:appstream
       desktop-file-validate:desktop-file-utils emcc:emscripten)
$windows && tools+=(x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix)
for tool in "${tools[@]}"; do
  hint=""
  [[ ${tool%%:*} == x86_64* ]] && hint="; or run release.sh --without-windows"
  command -v "${tool%%:*}" >/dev/null ||
    fail "${tool%%:*} is missing (Debian package ${tool#*:}): the release cannot be made$hint"
done

# The version, from its one place, and the records that must agree with it.
version=$(sed -n 's/^project(qex_intro VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[[ -n "$version" ]] || fail "no version in CMakeLists.txt (project(qex_intro VERSION ...))"
news=$(python3 "$root/packaging/news.py" version "$root/NEWS.md") || fail "NEWS.md cannot be read"
[[ "$news" == "$version" ]] || fail "NEWS.md's newest entry is $news, the version is $version"
cmp -s "$root/debian/changelog" <(python3 "$root/packaging/news.py" changelog "$root/NEWS.md") ||
  fail "debian/changelog is not made from NEWS.md: packaging/news.py changelog NEWS.md > debian/changelog"
git -C "$root" rev-parse --verify -q HEAD >/dev/null || fail "$root is not a git checkout with a commit"
if [[ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]]; then
  echo "release.sh: note: the release is of the commit $(git -C "$root" rev-parse --short HEAD);" \
       "the changes not committed are not in it" >&2
fi

# One time for every file of every artefact: the commit's.
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
name=qex-intro-$version
work="$root/build/release"
stage="$work/artefacts"
rm -rf "$work"
mkdir -p "$stage" "$work/src"
log() { echo "release.sh: $*" >&2; }

# The source.
log "the tarball $name.tar.gz (git archive of $(git -C "$root" rev-parse --short HEAD))"
git -C "$root" archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$stage/$name.tar.gz"
tar -xzf "$stage/$name.tar.gz" -C "$work/src"
src="$work/src/$name"
cp "$stage/$name.tar.gz" "$work/src/qex-intro_$version.orig.tar.gz"

# The Debian package, as a distribution builds it from the tarball: source
# and binary packages, the flags of dpkg-buildflags, its own clean first.
log "the Debian package (dpkg-buildpackage -us -uc; its output: ${work#"$root/"}/dpkg-buildpackage.log)"
buildpackage=(dpkg-buildpackage -us -uc)
$windows || buildpackage+=(-d) # its build dependencies name MinGW-w64
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" "${buildpackage[@]}") \
  >"$work/dpkg-buildpackage.log" 2>&1 ||
  { tail -n 30 "$work/dpkg-buildpackage.log" >&2; fail "dpkg-buildpackage failed (its output: $work/dpkg-buildpackage.log)"; }
deb=qex-intro_${version}-1_$arch.deb
dbgsym=qex-intro-dbgsym_${version}-1_$arch.deb
for f in "$deb" "$dbgsym"; do
  [[ -s "$work/src/$f" ]] || fail "dpkg-buildpackage made no $f"
  cp "$work/src/$f" "$stage/"
done
# lintian on the source and the binary packages (the .changes names them
# all): any tag at all, down to the pedantic ones, stops the release.
changes="$work/src/qex-intro_${version}-1_$arch.changes"
lintian -I --pedantic "$changes" >"$work/lintian.txt" 2>&1 || true
if grep -E '^[EWIPXO]: ' "$work/lintian.txt" >&2; then
  fail "lintian -I --pedantic reports the tags above for the packages of $changes"
fi
# The metainfo and the menu entry as installed.
mkdir -p "$work/installed"
dpkg-deb -x "$stage/$deb" "$work/installed"
appstreamcli validate --no-net "$work/installed"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt" >&2; fail "appstreamcli validate --no-net refuses the metainfo"; }
desktop-file-validate "$work/installed"/usr/share/applications/*.desktop >&2 ||
  fail "desktop-file-validate refuses the menu entry"

# The DOS and Windows archives, made by the package's build with the same
# time for every entry.
obj="$src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"
cp "$obj/$name-dos.zip" "$stage/" || fail "the package's build made no $name-dos.zip"
if $windows; then
  cp "$obj/$name-windows.zip" "$stage/" || fail "the package's build made no $name-windows.zip"
fi

# The web page: the web preset in the unpacked source, with the resources of
# the package's host build and no source path in it.
log "the web page (the web preset; its output: ${work#"$root/"}/web.log)"
(cd "$src" &&
  CFLAGS="-ffile-prefix-map=$src=." CXXFLAGS="-ffile-prefix-map=$src=." \
    cmake --preset web -DINTRO_HOST_BUILD_DIR="$obj" -DINTRO_WEB_ADDRESS="$web_address" &&
  cmake --build --preset web) >"$work/web.log" 2>&1 ||
  { tail -n 30 "$work/web.log" >&2; fail "the web page could not be built (its output: $work/web.log)"; }
web="$work/web/$name-web"
mkdir -p "$web/single-file"
cp "$src/build/web/platform/web/page/"* "$web/"
cp "$src/build/web/platform/web/single/intro.html" "$web/single-file/intro.html"
cp "$src/build/web/platform/web/single/intro.html" "$stage/$name.html"
# The licence texts beside the page (the console font and Emscripten's
# runtime are in it), in the folder and in its single-file form's folder.
cp "$src/LICENSE" "$src/packaging/THIRD-PARTY" "$web/"
cp "$src/LICENSE" "$src/packaging/THIRD-PARTY" "$web/single-file/"
(cd "$work/web" && python3 "$src/packaging/zip.py" "$stage/$name-web.zip" "$name-web")

# Every artefact there and whole, then their sums, then all moved in at once.
artefacts=("$name.tar.gz" "$deb" "$dbgsym" "$name-dos.zip" "$name-web.zip" "$name.html")
$windows && artefacts+=("$name-windows.zip")
for artefact in "${artefacts[@]}"; do
  [[ -s "$stage/$artefact" ]] || fail "$artefact was not made"
  case $artefact in
    *.zip) cmake -E tar tf "$stage/$artefact" >/dev/null 2>&1 || fail "$artefact is not a whole archive" ;;
    *.tar.gz) gzip -t "$stage/$artefact" || fail "$artefact is not a whole archive" ;;
    *.deb) dpkg-deb --info "$stage/$artefact" >/dev/null || fail "$artefact is not a whole package" ;;
  esac
done
(cd "$stage" && printf '%s\n' "${artefacts[@]}" | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
mkdir -p "$root/out"
rm -rf "$root/out/release.old"
[[ -e "$root/out/release" ]] && mv "$root/out/release" "$root/out/release.old"
mv "$stage" "$root/out/release"
rm -rf "$root/out/release.old"
echo "Release $version in $root/out/release:" >&2
(cd "$root/out/release" && ls -l && cat SHA256SUMS) >&2
$windows || echo "release.sh: no Windows archive and no intro.exe in the package (--without-windows)" >&2
