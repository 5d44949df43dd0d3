#!/usr/bin/env bash
# Makes the release artefacts in out/release/: the Debian package (checked by
# lintian), the DOS archive, the Windows archive and the web page's folder as
# an archive. Every artefact is made, or the script fails saying which one
# could not be and why: it never leaves one out in silence.
#   scripts/release.sh [--without-windows]
# --without-windows: no Windows archive, for a machine without MinGW-w64
# (the script says so at the end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=true
for arg in "$@"; do
  case $arg in
    --without-windows) windows=false ;;
    *) echo "release.sh: unknown option '$arg' (usage: release.sh [--without-windows])" >&2; exit 2 ;;
  esac
done
fail() {
  echo "release.sh: $*" >&2
  exit 1
}
lists=("$root/scripts/packages-run.txt" "$root/scripts/packages-dos.txt" "$root/scripts/packages-release.txt"
       "$root/scripts/packages-web.txt")
"$root/scripts/install-deps.sh" --for "making the release" "${lists[@]}"
# What each artefact needs, checked before anything is built.
for tool in clang++:clang ld.lld:lld llvm-objcopy:llvm help2man:help2man dpkg-shlibdeps:dpkg-dev \
            lintian:lintian emcc:emscripten; do
  command -v "${tool%%:*}" >/dev/null ||
    fail "${tool%%:*} is missing (Debian package ${tool#*:}): the release cannot be made"
done
if $windows && ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  fail "x86_64-w64-mingw32-g++-posix is missing (Debian package g++-mingw-w64-x86-64-posix):" \
       "no Windows archive can be made; install it, or run release.sh --without-windows"
fi
build="$root/build/default"
out="$root/out/release"
cmake --preset default -S "$root" -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" ]] || fail "no version in $build/CPackConfig.cmake"
deb_name="qex-intro_${version}_$(dpkg --print-architecture).deb"
artefacts=("$deb_name" "qex-intro-$version-dos.zip" "qex-intro-$version-web.zip" "qex-intro-$version.html")
targets=(intro intro-capture package_files dos-archive)
if $windows; then
  artefacts+=("qex-intro-$version-windows.zip")
  targets+=(windows-archive)
fi
# The build knows how to make each archive (the configure step found its
# tools). The list is read whole, not through a pipe that could stop early.
known=$(cmake --build --preset default --target help)
for target in "${targets[@]}"; do
  grep -qw -- "$target" <<<"$known" ||
    fail "the build has no target $target (see the configure step: cmake --preset default)"
done
# This version's artefacts of an earlier run go first, so that none of them
# can stand in for one this run failed to make.
mkdir -p "$out"
for artefact in "${artefacts[@]}" "qex-intro-$version-windows.zip"; do
  rm -f "$out/$artefact"
done
cmake --build --preset default --target "${targets[@]}"
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >"$build/cpack.log" 2>&1 ||
  { tail -n 25 "$build/cpack.log" >&2; fail "cpack failed (its output: $build/cpack.log)"; }
cp "$build/packages/$deb_name" "$build/qex-intro-$version-dos.zip" "$out/"
if $windows; then
  cp "$build/qex-intro-$version-windows.zip" "$out/"
fi
# The web page: a build of its own (the web preset), its folder zipped under
# the release's name, with the single-file page beside the folder in the zip
# (intro.html, for opening from disk) and beside the zip in the release.
cmake --preset web -S "$root" >/dev/null
cmake --build --preset web
web="$root/build/web/release/qex-intro-$version-web"
rm -rf "$web" && mkdir -p "$web/single-file"
cp "$root/build/web/platform/web/page/"* "$web/"
cp "$root/build/web/platform/web/single/intro.html" "$web/single-file/intro.html"
cp "$root/build/web/platform/web/single/intro.html" "$out/qex-intro-$version.html"
# The licence texts beside the page (the console font and Emscripten's
# runtime are in it), in the folder and in its single-file form's folder.
cp "$root/LICENSE" "$root/packaging/THIRD-PARTY" "$web/"
cp "$root/LICENSE" "$root/packaging/THIRD-PARTY" "$web/single-file/"
rm -f "$out/qex-intro-$version-web.zip"
(cd "$(dirname "$web")" && cmake -E tar cf "$out/qex-intro-$version-web.zip" --format=zip "$(basename "$web")")
lintian -I --pedantic --fail-on error,warning,info,pedantic "$out/$deb_name" 2>&1 | grep -v 'root privileges' >&2 ||
  true
lintian -I --pedantic --fail-on error,warning,info,pedantic "$out/$deb_name" >/dev/null 2>&1 ||
  fail "lintian reports the tags above for $deb_name"
for artefact in "${artefacts[@]}"; do
  [[ -s "$out/$artefact" ]] || fail "$artefact was not made"
done
echo "Release $version in $out:" >&2
ls -l "$out" >&2
$windows || echo "release.sh: no Windows archive (--without-windows)" >&2
