#!/usr/bin/env bash
# Makes the release artefacts in out/release/: the Debian package (checked by
# lintian), the DOS archive, the Windows archive when MinGW-w64 is there, and
# the web page's folder as an archive.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lists=("$root/scripts/packages-run.txt" "$root/scripts/packages-dos.txt" "$root/scripts/packages-release.txt"
       "$root/scripts/packages-web.txt")
"$root/scripts/install-deps.sh" --for "making the release" "${lists[@]}"
build="$root/build/default"
out="$root/out/release"
cmake --preset default -S "$root" -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
targets=(intro intro-capture package_files dos-archive)
for optional in windows-archive; do
  if cmake --build --preset default --target help 2>/dev/null | grep -qw "$optional"; then
    targets+=("$optional")
  fi
done
cmake --build --preset default --target "${targets[@]}"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
cp "$build/packages/"qex-intro_"$version"_*.deb "$build/qex-intro-$version-dos.zip" "$out/"
[[ -f "$build/qex-intro-$version-windows.zip" ]] && cp "$build/qex-intro-$version-windows.zip" "$out/"
# The web page: a build of its own (the web preset), its folder zipped under
# the release's name.
cmake --preset web -S "$root" >/dev/null
cmake --build --preset web
web="$root/build/web/release/qex-intro-$version-web"
rm -rf "$web" && mkdir -p "$web"
cp "$root/build/web/platform/web/page/"* "$web/"
rm -f "$out/qex-intro-$version-web.zip"
(cd "$(dirname "$web")" && cmake -E tar cf "$out/qex-intro-$version-web.zip" --format=zip "$(basename "$web")")
lintian --fail-on error "$out/"qex-intro_"$version"_*.deb
echo "Release $version in $out:" >&2
ls -l "$out" >&2
