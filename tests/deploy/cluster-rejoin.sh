#!/usr/bin/env bash
# Run by deploy/cluster run: a server killed with SIGKILL is started again by the cluster on its
# address, and one restarted with `deploy/cluster restart` comes back on its address too; each is
# then sent requests by HAProxy again. Every wait is for a state, bounded at a minute.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${QUORVANE_CLUSTER_DIR:?run under deploy/cluster run}
origin=${QUORVANE_CLUSTER_ORIGIN:?run under deploy/cluster run}

fail() {
  echo "cluster-rejoin: $*" >&2
  exit 1
}

eventually() {
  local tries=0
  until "$@"; do
    ((++tries < 600)) || return 1
    sleep 0.1
  done
}

alive() { [[ -e /proc/$1 ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }

# Profile requests (signed out: 401) that the server at the address answered.
profiles_served() {
  curl -s "http://$1/metrics" |
    awk '/^quorvane_http_requests_total\{.*route="\/api\/player\/profile"/ {sum += $2} END {print sum + 0}'
}

started_again() {
  local i=$1 before=$2 now
  now=$(cat "$dir/server$i.pid")
  [[ $now != "$before" ]] && alive "$now" && curl -sf -o /dev/null "http://$(cat "$dir/server$i.address")/healthz"
}

# HAProxy sends the server requests again: a few through HAProxy, then the server's own count.
in_rotation() {
  local address=$1
  for _ in 1 2 3 4 5 6; do curl -s -o /dev/null "$origin/api/player/profile"; done
  [[ $(profiles_served "$address") -gt 0 ]]
}

address1=$(cat "$dir/server1.address")
pid1=$(cat "$dir/server1.pid")
killed_at=$(date +%s%N)
kill -KILL "$pid1"
eventually started_again 1 "$pid1" || fail "server 1 was not started again"
[[ $(cat "$dir/server1.address") == "$address1" ]] || fail "server 1 moved"
eventually in_rotation "$address1" || fail "HAProxy sends server 1 nothing after its restart"
echo "cluster-rejoin: server 1 back in rotation $((($(date +%s%N) - killed_at) / 1000000)) ms after SIGKILL"

address2=$(cat "$dir/server2.address")
pid2=$(cat "$dir/server2.pid")
"$here/../../deploy/cluster" restart "$dir" 2
started_again 2 "$pid2" || fail "deploy/cluster restart did not start server 2 again"
[[ $(cat "$dir/server2.address") == "$address2" ]] || fail "server 2 moved"
eventually in_rotation "$address2" || fail "HAProxy sends server 2 nothing after deploy/cluster restart"
echo "cluster-rejoin: both servers are back in rotation on their addresses"
