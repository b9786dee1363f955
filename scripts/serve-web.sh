#!/usr/bin/env bash
# Serves build-web/ (scripts/build-web.sh) on 127.0.0.1 for local play: open the address it
# prints. Any static file server will do; this one (web/serve.js) also sends the headers that
# isolate the page from other origins, as a deployment should (README, "In a web browser").
#   scripts/serve-web.sh [PORT]   (default 8080; 0 picks a free port)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
[[ -f build-web/index.html && -f build-web/vellicor.wasm ]] || {
  echo "serve-web: no page in build-web/; run scripts/build-web.sh first" >&2
  exit 1
}
exec node web/serve.js build-web "$port"
