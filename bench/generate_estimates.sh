#!/usr/bin/env bash
# Writes a CSV of ROWS varied estimates to standard output: every category,
# direct costs from 1,000 yen to a few billion (every tier of every table),
# names with and without quoting; the same rows for the same ROWS. With
# "ja" the header names the columns by their Japanese labels.
# Usage: bench/generate_estimates.sh ROWS [en|ja]
set -euo pipefail
rows=$1
if [[ ${2:-en} == ja ]]; then
  header="工事名称,直接工事費,経費対象区分,共通運搬費区分,安全費区分,環境対策費区分,二次製品費,積上げによる運搬費,仮設費,役務費,積上げによる安全費"
else
  header="projectName,directCost,baseCategory,transportCategory,safetyCategory,environmentCategory,secondaryProductsCost,builtUpTransport,temporaryWorksCost,servicesCost,builtUpSafety"
fi
awk -v rows="$rows" -v header="$header" 'BEGIN {
  srand(15)
  print header
  for (i = 1; i <= rows; i++) {
    direct = int(1000 * 10 ^ (rand() * 6.5))
    name = (i % 3 == 0) ? "\"工区 " i ", 推進\"" : "工事" i
    printf "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", name, direct, 1 + i % 3, 1 + int(i / 3) % 3, \
      1 + i % 2, 1 + int(i / 7) % 3, int(direct * rand() / 2), int(rand() * 100000), \
      int(direct * rand() / 10), int(rand() * 50000), int(rand() * 200000)
  }
}'
