#!/usr/bin/env bash
# Absurd amounts. While the calculation stays finite, the result screen
# and the report show the figures in the overflow form of the amount format
# ("%", 13 digits, "D+" and the exponent) and the program goes on; when it
# does not, the overflow message stands instead of the result screen, Enter
# returns to the input menu with every entry kept, and a normal estimate
# can follow. No "inf" or "nan" is ever written, on the screen or on paper.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

readonly OVERFLOW_FORM='%[ -][0-9]{13}\.D\+[0-9]{3}'
readonly PRICE_ROW="工  事  価  格      16,900,000.|"
readonly NORMAL="2;12000000;7;0;計算"

# name # amounts (;-separated menu answers) # result row # report line
# (each a pattern matched whole, in extended regular expressions)
finite=(
  "direct cost 1e300#2;1e300#直 接 工 事 費  % 1000000000000\.D\+288  ２次製品費               0\.\|#    直 接 工 事 費  % 1000000000000\.D\+288  ２次製品費               0\.\|"
  "temporary works 1e300#2;12000000;7;1e300#仮    設    費  % 1000000000000\.D\+288\|#    仮    設    費  % 1000000000000\.D\+288\|"
  "temporary works -1e300#2;12000000;7;-1e300#仮    設    費  %-1000000000000\.D\+288\|#    仮    設    費  %-1000000000000\.D\+288\|"
)

n=0
for row in "${finite[@]}"; do
  IFS='#' read -r name amounts screen_row report_line <<<"$row"
  n=$((n + 1))
  mkdir "finite$n"
  IFS=';' read -r -a typed <<<"N;$amounts;計算;Y;1;1;B;$NORMAL;Q"
  answers "${typed[@]}" >"finite$n.in"
  run_keihi "finite$n.out" "finite$n.in" "finite$n"
  expect_status "$name" 0
  expect_no_line "$name" "finite$n.out" "$OVERFLOW"
  # The first result screen holds the absurd figures, and the price is
  # in the overflow form too.
  first=$(page "finite$n.out" "$(awk 'BEGIN { RS = "\f" } $0 ~ /^\n工事名称　/ { print NR - 1; exit }' "finite$n.out")" |
    head -24 | sed 's/$/|/')
  if ! grep -qxE "$screen_row" <<<"$first"; then
    fail "$name: no result row matching '$screen_row' in:"$'\n'"$first"
  fi
  if ! grep -qxE "工  事  価  格  ${OVERFLOW_FORM}\|" <<<"$first"; then
    fail "$name: construction price not in the overflow form: $(grep '^工  事  価  格' <<<"$first")"
  fi
  mapfile -t files < <(prn_files "finite$n")
  if ((${#files[@]} != 1)); then
    fail "$name: expected one report file, found ${#files[@]}"
  else
    file=finite$n/${files[0]}
    # Long lines may be broken, so the report has its lines or more.
    expect_reports "$name" "$file" 1 "$B4_REPORT_LINES+"
    expect_plain_report "$name" "$file"
    text=$(report_text "$file")
    if ! grep -qxE "$report_line" <<<"$text"; then
      fail "$name: no report line matching '$report_line'"
    fi
    if ! grep -qxE "    工　事　価　格  ${OVERFLOW_FORM}\|" <<<"$text"; then
      fail "$name: report price not in the overflow form: $(grep '工　事　価　格' <<<"$text")"
    fi
    expect_no_words "$name" "$file"
  fi
  # Back at the menu the estimator puts sane amounts in and calculates again.
  expect_same "$name, then normal amounts: construction price" "$PRICE_ROW" \
    "$(result_screen "finite$n.out" | sed -n 23p)"
  expect_no_words "$name" "finite$n.out"
done

# The overflow: the message alone on its screen, Enter, then the input menu
# with every entry kept (project name, categories, amounts).
readonly MENU_NAME="    工事名：過大な工事"
readonly MENU_TRANSPORT="    共通運搬費の区分　推進工事（郊外）A"

# name | amounts | menu rows that must show the kept amounts (;-separated)
overflowing=(
  "direct cost of the largest double|2;1.7976931348623157e308|    ２．直  接  工  事  費      % 1797693134862.D+296"
  "1e308 as direct cost and temporary works|2;1e308;7;1e308|    ２．直  接  工  事  費      % 1000000000000.D+296;    ７．仮      設      費      % 1000000000000.D+296"
)

n=0
for row in "${overflowing[@]}"; do
  IFS='|' read -r name amounts kept <<<"$row"
  n=$((n + 1))
  mkdir "overflow$n"
  IFS=';' read -r -a typed <<<"1;過大な工事;3;2;N;$amounts;計算;;$NORMAL;Y;1;1;Y"
  answers "${typed[@]}" >"overflow$n.in"
  run_keihi "overflow$n.out" "overflow$n.in" "overflow$n"
  expect_status "$name" 0
  expect_count "$name: overflow messages" "overflow$n.out" "$OVERFLOW" 1
  # The screen after the calculation command: the message and the wait.
  at=$(awk -v m="$OVERFLOW" 'BEGIN { RS = "\f" } index($0, "\n" m "\n") { print NR - 1; exit }' "overflow$n.out")
  if [[ -z $at ]]; then
    fail "$name: no screen with the overflow message"
    continue
  fi
  expect_same "$name: the overflow screen" $'\n'"$OVERFLOW"$'\n'"? " "$(page "overflow$n.out" "$at")"
  menu=$(page "overflow$n.out" $((at + 1)))
  IFS=';' read -r -a rows <<<"$kept;$MENU_NAME;$MENU_TRANSPORT"
  for menu_row in "${rows[@]}"; do
    if ! grep -qxF -- "$menu_row" <<<"$menu"; then
      fail "$name: the menu after the overflow lacks '$menu_row':"$'\n'"$menu"
    fi
  done
  # With normal amounts the estimate is whole again (pipe jacking, so the
  # price differs from the open-cut road): finite, shown and printed.
  screen=$(result_screen "overflow$n.out")
  if ! grep -qxE '工  事  価  格 +[0-9,]+\.\|' <<<"$(sed -n 23p <<<"$screen")"; then
    fail "$name, then normal amounts: no finite construction price: $(sed -n 23p <<<"$screen")"
  fi
  expect_same "$name, then normal amounts: project name" "工事名称　過大な工事|" "$(sed -n 2p <<<"$screen")"
  mapfile -t files < <(prn_files "overflow$n")
  if ((${#files[@]} != 1)); then
    fail "$name: expected one report file, found ${#files[@]}"
  else
    expect_reports "$name, then normal amounts" "overflow$n/${files[0]}" 1 "$B4_REPORT_LINES"
    expect_no_words "$name" "overflow$n/${files[0]}"
  fi
  expect_no_words "$name" "overflow$n.out"
done

e2e_end
