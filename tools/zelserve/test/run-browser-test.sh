#!/bin/sh
# Runs the browser test against the demo server given as $1, then zel ($2) serving the form $3,
# whose own render after the test's input is $4. Where node, Playwright or chromium
# is missing it says so and reports "skipped" (77) to CTest, except under CI=true, where it fails.
here=$(cd "$(dirname "$0")" && pwd)
chromium=${ZEL_CHROMIUM:-/usr/bin/chromium}
missing() {
  echo "serve_browser: $1" >&2
  if [ "$CI" = true ]; then exit 1; fi
  exit 77
}
command -v node >/dev/null 2>&1 || missing "node is missing (Debian: apt-get install nodejs npm)"
[ -x "$chromium" ] || missing "$chromium is missing (Debian: apt-get install chromium)"
[ -d "$here/node_modules/playwright-core" ] ||
  missing "playwright-core is missing (run: npm ci --prefix $here)"
exec node "$here/browser.test.js" "$@"
