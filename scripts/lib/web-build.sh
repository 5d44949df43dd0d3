# Sourced by the page's browser tests (tests/web, tests/make, tests/maker):
# web_build ROOT installs the browser drivers package-lock.json pins if they
# are missing, and builds the page with the web preset in ROOT/build/web, one
# build at a time (the engines' tests may start together).
web_build() {
  local root=$1
  if [[ ! -d "$root/node_modules/playwright-core" || ! -d "$root/node_modules/puppeteer-core" ||
        ! -d "$root/node_modules/selenium-webdriver" ]]; then
    (cd "$root" && npm ci --no-audit --no-fund >&2)
  fi
  exec 9>"$root/build/.web-build.lock"
  flock 9
  (cd "$root" && { [[ -f build/web/build.ninja ]] || cmake --preset web >/dev/null; } &&
    cmake --build --preset web >/dev/null)
  flock -u 9
  exec 9>&-
}
