#!/usr/bin/env bash
# with-postgres.sh COMMAND... — runs COMMAND against a throwaway PostgreSQL cluster: initdb in a
# temporary folder, a server listening on 127.0.0.1 only at a free port (its socket in that folder),
# QUORVANE_TEST_POSTGRES=postgresql://postgres@127.0.0.1:PORT for COMMAND; the cluster is stopped
# and deleted afterwards. Exits 77 (CTest: skipped) when PostgreSQL's server programs are missing.
set -euo pipefail

bin=""
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [[ -x $dir/initdb && -x $dir/pg_ctl ]]; then
    bin=$dir
    break
  fi
done
if [[ -z $bin ]]; then
  echo "with-postgres: PostgreSQL server programs not found under /usr/lib/postgresql (package postgresql); skipping"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-pg.XXXXXX")
as=()
if [[ $(id -u) -eq 0 ]]; then
  # PostgreSQL refuses to run as root: the cluster belongs to the unprivileged user nobody.
  chown nobody "$work"
  as=(runuser -u nobody --)
fi
cleanup() {
  "${as[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! "${as[@]}" "$bin/initdb" -D "$work/data" -U postgres --auth=trust --no-sync -E UTF8 >"$work/initdb.log" 2>&1; then
  cat "$work/initdb.log" >&2
  exit 1
fi

# A random port until one is free; pg_ctl -w reports whether the server came up.
port=""
for _ in $(seq 1 20); do
  candidate=$((20000 + RANDOM % 40000))
  if "${as[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
       -o "-c listen_addresses=127.0.0.1 -p $candidate -k $work -c fsync=off -c max_connections=200" start >/dev/null; then
    port=$candidate
    break
  fi
done
if [[ -z $port ]]; then
  echo "with-postgres: the PostgreSQL server did not start" >&2
  cat "$work/server.log" >&2 || true
  exit 1
fi

export QUORVANE_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port"
"$@"
