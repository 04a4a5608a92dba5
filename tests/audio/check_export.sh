#!/usr/bin/env bash
# Renders every generated sound with quorvane-sounds and reads the files back with sox: each must
# be a 22,050 Hz mono file with sound in it, and the music exactly 423,360 samples long.
set -euo pipefail
exporter=$1
sox=$2
out=$3
soxi="$sox --i"

rm -rf "$out"
"$exporter" "$out" >/dev/null

count=$(find "$out" -name '*.wav' | wc -l)
[[ $count -eq 24 ]] || { echo "expected 24 files, found $count"; exit 1; }

for file in "$out"/*.wav; do
  rate=$($soxi -r "$file")
  channels=$($soxi -c "$file")
  [[ $rate == 22050 && $channels == 1 ]] || { echo "$file: $rate Hz, $channels channels"; exit 1; }
  peak=$("$sox" "$file" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
  awk -v p="$peak" 'BEGIN { exit !(p > 0.05 && p <= 0.95) }' || { echo "$file: peak $peak"; exit 1; }
done

samples=$($soxi -s "$out/muzik.wav")
[[ $samples == 423360 ]] || { echo "muzik.wav: $samples samples"; exit 1; }
echo "exported sounds check out"
