#!/usr/bin/env bash
# Run by deploy/cluster run: purchase loops through HAProxy while servers are killed with SIGKILL
# one after another (the cluster starts each again). Every purchase carries an idempotency key and
# is sent again with it until it is answered, as the game does. At the end each player's credits
# and izotop must show every acknowledged purchase exactly once: none lost, none charged twice.
# Bounded: 8 loops of 3 players, 4 purchases each (the fourth is refused for want of credits),
# a kill after every 8 acknowledged purchases, 5 kills.
set -euo pipefail
dir=${QUORVANE_CLUSTER_DIR:?run under deploy/cluster run}
origin=${QUORVANE_CLUSTER_ORIGIN:?run under deploy/cluster run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
Loops=8
PlayersPerLoop=3
Kills=5
Price=150
Pack=50

fail() {
  echo "cluster-purchases: $*" >&2
  exit 1
}

# POST with a key until an answer that is not a passing failure (transport, 5xx, 429); prints
# "STATUS BODY" and counts the attempts that were sent again in $work/retries.
keyed_post() {
  local path=$1 body=$2 token=$3 key=$4 status
  for _ in $(seq 1 200); do
    status=$(curl -s -o "$work/$key.body" -w '%{http_code}' -X POST -H "Content-Type: application/json" \
      -H "Idempotency-Key: $key" ${token:+-H "Authorization: Bearer $token"} --max-time 20 \
      --data "$body" "$origin$path" || true)
    if [[ $status =~ ^(200|4[0-9][0-9])$ && $status != 429 ]]; then
      echo "$status $(cat "$work/$key.body")"
      return
    fi
    echo "$status" >>"$work/retries"
  done
  fail "no answer to $path after 200 attempts"
}

token_of() { sed -n 's/.*"token":"\([^"]*\)".*/\1/p'; }
field_of() { sed -n "s/.*\"$1\":\\([0-9]*\\).*/\\1/p"; }

# One loop: its players sign up, then each buys until refused; acknowledged purchases are
# counted per player in $work/acks.PLAYER and in $work/acknowledged.
buyer() {
  local loop=$1 p name token answer n
  for p in $(seq 1 $PlayersPerLoop); do
    name="alici${loop}x$p"
    answer=$(keyed_post /api/auth/register "{\"userName\":\"$name\",\"password\":\"secret1\"}" "" "reg-$name")
    [[ $answer == 200\ * ]] || fail "sign-up of $name: $answer"
    token=$(token_of <<<"$answer")
    echo "$token" >"$work/token.$name"
    : >"$work/acks.$name"
    for n in 1 2 3 4; do
      answer=$(keyed_post "/api/shop/buy/izotop_50?count=1" "" "$token" "buy-$name-$n")
      case $answer in
      200\ *)
        echo "$n" >>"$work/acks.$name"
        echo "$name" >>"$work/acknowledged"
        ;;
      409\ *) ;;
      *) fail "purchase $n of $name: $answer" ;;
      esac
    done
  done
}

started=$(date +%s%N)
: >"$work/acknowledged"
: >"$work/retries"
pids=()
for loop in $(seq 1 $Loops); do
  buyer "$loop" &
  pids+=($!)
done

# The kill loop: one server after another, each time 8 more purchases were acknowledged.
killed=0
while ((killed < Kills)); do
  if (($(wc -l <"$work/acknowledged") >= 8 * (killed + 1))); then
    victim=$((killed % 3 + 1))
    kill -KILL "$(cat "$dir/server$victim.pid")" 2>/dev/null || true
    killed=$((killed + 1))
  elif ! kill -0 "${pids[@]}" 2>/dev/null; then
    break
  else
    sleep 0.02
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a purchase loop failed"; done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

lost=0
twice=0
for tokenfile in "$work"/token.*; do
  name=${tokenfile##*/token.}
  acks=$(wc -l <"$work/acks.$name")
  profile=$(curl -s -H "Authorization: Bearer $(cat "$tokenfile")" "$origin/api/player/profile")
  credits=$(field_of credits <<<"$profile")
  izotop=$(field_of izotop <<<"$profile")
  charged=$(((500 - credits) / Price))
  [[ $((40 + Pack * charged)) == "$izotop" ]] || fail "$name: credits $credits but izotop $izotop"
  if ((charged > acks)); then twice=$((twice + charged - acks)); fi
  if ((charged < acks)); then lost=$((lost + acks - charged)); fi
done
echo "cluster-purchases: $(wc -l <"$work/acknowledged") purchases acknowledged in ${elapsed_ms} ms, $killed servers" \
  "killed, $(wc -l <"$work/retries") attempts sent again ($(sort "$work/retries" | uniq -c | tr '\n' ' '))," \
  "$lost lost, $twice charged twice"
((lost == 0 && twice == 0)) || fail "acknowledged purchases lost or charged twice"
(($(wc -l <"$work/acknowledged") == Loops * PlayersPerLoop * 3)) || fail "not every purchase went through"
