#!/usr/bin/env bash
# Starts and stops the demo game's local services on 127.0.0.1, as ./run.sh does around the
# client:
#   scripts/demo_services.sh start STATE_DIR   start them; STATE_DIR/env then holds the
#                                               client's environment for them
#   scripts/demo_services.sh stop STATE_DIR    stop them and take the kit settings back out
# The services: build/tools/demoservices/demoservices (the game server on DEMO_GAME_PORT,
# default 47000, and the version-and-package server on DEMO_HTTP_PORT, default 47080; 0 lets
# the system choose) and build/tools/kitfake, whose settings go into the client's update
# folder. BUILD_DIR (default build) names the build; the update folder follows the client's
# rule: $ENGINE_USER_ROOT/Documents when set, else ${XDG_DATA_HOME:-~/.local/share}/game-client/
# followed by the demo's bundleIdentifier (app/resources/AppInfo.plist), then QRB/1.2.0.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
VERSION_FOLDER=1.2.0

usage() {
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
state=$2

# The demo's bundleIdentifier, which keys its folders. The client takes an identifier only
# when it is a safe folder name (1 to 128 of [A-Za-z0-9._-], not . or ..); the demo's is one.
demo_key() {
  local key
  key=$(sed -n '/<key>bundleIdentifier<\/key>/{n;s:.*<string>\(.*\)</string>.*:\1:p;}' app/resources/AppInfo.plist)
  if ! [[ $key =~ ^[A-Za-z0-9._-]{1,128}$ ]] || [ "$key" = . ] || [ "$key" = .. ]; then
    echo "demo services: the demo's bundleIdentifier '$key' is not a folder name" >&2
    return 1
  fi
  echo "$key"
}

update_folder() {
  local base
  if [ -n "${ENGINE_USER_ROOT:-}" ]; then
    base=$ENGINE_USER_ROOT/Documents
  else
    local data=${XDG_DATA_HOME:-} key
    [ "${data:0:1}" = / ] || data=$HOME/.local/share
    key=$(demo_key) || return 1
    base=$data/game-client/$key
  fi
  echo "$base/QRB/$VERSION_FOLDER"
}

# Waits up to ten seconds for a file a service writes once it listens.
wait_for() {
  local file=$1 pid=$2
  for _ in $(seq 100); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "demo services: a service did not start (see $state)" >&2; return 1; }
    sleep 0.1
  done
  echo "demo services: no answer from a service (see $state)" >&2
  return 1
}

start() {
  mkdir -p "$state"
  local folder
  folder=$(update_folder)
  mkdir -p "$folder"
  "$BUILD_DIR/tools/demoservices/demoservices" --game-port "${DEMO_GAME_PORT:-47000}" \
    --http-port "${DEMO_HTTP_PORT:-47080}" --port-file "$state/ports" >"$state/demoservices.log" 2>&1 &
  echo $! >"$state/demoservices.pid"
  "$BUILD_DIR/tools/kitfake" --settings "$folder/ChannelKit.plist" --port-file "$state/kitfake.port" \
    >"$state/kitfake.log" 2>&1 &
  echo $! >"$state/kitfake.pid"
  echo "$folder" >"$state/update-folder"
  if ! wait_for "$state/ports" "$(cat "$state/demoservices.pid")" ||
    ! wait_for "$state/kitfake.port" "$(cat "$state/kitfake.pid")"; then
    stop
    exit 1
  fi
  local game http
  game=$(awk '$1 == "game" {print $2}' "$state/ports")
  http=$(awk '$1 == "http" {print $2}' "$state/ports")
  printf 'DEMO_SERVER=127.0.0.1:%s\nDEMO_UPDATE_SERVER=127.0.0.1:%s\n' "$game" "$http" >"$state/env"
  echo "demo services: game server 127.0.0.1:$game, updates http://127.0.0.1:$http/," \
    "account kits http://127.0.0.1:$(cat "$state/kitfake.port")/ (settings in $folder)"
}

stop() {
  for service in demoservices kitfake; do
    if [ -f "$state/$service.pid" ]; then
      local pid
      pid=$(cat "$state/$service.pid")
      kill "$pid" 2>/dev/null || true
      # Gone within five seconds, or ended by force.
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
      rm -f "$state/$service.pid"
    fi
  done
  # Settings that point at a stopped service would only make the kits fail.
  if [ -f "$state/update-folder" ]; then
    local folder
    folder=$(cat "$state/update-folder")
    rm -f "$folder/ChannelKit.plist" "$folder/PublisherKit.plist"
    rm -f "$state/update-folder"
  fi
}

case $1 in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
