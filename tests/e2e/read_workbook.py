"""Checks a workbook of `keihi calc --format xlsx` against the CSV records
of the same run, read by an independent reader (openpyxl): every figure the
same and a number cell, amounts in #,##0, an empty cell where the CSV has
one, flags as a check mark, the formula texts of the JSON records, the
refusals of standard error, frozen headings.

usage: read_workbook.py BOOK.xlsx RECORDS.csv RECORDS.jsonl REFUSALS.txt
"""
import csv
import json
import sys

import openpyxl

AMOUNT_FORMAT = "#,##0"
FLAG_MARK = "✓"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def main(book_path, csv_path, json_path, refusals_path):
    book = openpyxl.load_workbook(book_path)
    check(book.sheetnames == ["結果", "計算根拠", "読めなかった行"], f"sheets {book.sheetnames}")
    with open(csv_path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    header, records = rows[0], rows[1:]
    sheet = book["結果"]
    check(sheet.freeze_panes == "C2", f"frozen at {sheet.freeze_panes}")
    cells = list(sheet.iter_rows())
    check([c.value for c in cells[0]] == header, f"headings {[c.value for c in cells[0]]}")
    check(all(c.font.b for c in cells[0]), "headings not bold")
    check(len(cells) == len(records) + 1, f"{len(cells) - 1} rows for {len(records)} records")
    amount_columns = set()
    for record, row in zip(records, cells[1:]):
        for name, text, cell in zip(header, record, row):
            where = f"{record[0]} {name}"
            if name.endswith("LimitApplied"):
                check(cell.value == (FLAG_MARK if text == "1" else None), f"{where}: {cell.value!r} for {text}")
            elif name in ("source", "projectName"):
                check(cell.data_type == "s", f"{where}: not text")
                unguarded = text[1:] if text[:2] in ("'=", "'+", "'-", "'@") else text
                check(cell.value == unguarded, f"{where}: {cell.value!r} for {text!r}")
            elif text == "":
                check(cell.value is None, f"{where}: {cell.value!r} for an empty cell")
            else:
                check(cell.data_type == "n" and isinstance(cell.value, (int, float)), f"{where}: not a number")
                check(cell.value == float(text), f"{where}: {cell.value!r} for {text}")
                if cell.number_format == AMOUNT_FORMAT:
                    amount_columns.add(name)
    for name in ("directCost", "transport", "safety", "constructionPrice", "netConstructionCost"):
        check(name in amount_columns, f"{name} is not in {AMOUNT_FORMAT}")
    for name in ("baseCategory", "transportRatePercent", "topMargin"):
        check(name not in amount_columns, f"{name} is in {AMOUNT_FORMAT}")
    widths = sheet.column_dimensions
    check(widths["B"].width >= 20, f"name column {widths['B'].width} wide")
    check(widths["G"].width >= 15, f"direct cost column {widths['G'].width} wide")

    formulas = list(book["計算根拠"].iter_rows(values_only=True))
    with open(json_path, encoding="utf-8") as f:
        objects = [json.loads(line) for line in f]
    items = [k for k, v in objects[0].items() if isinstance(v, dict)]
    check(list(formulas[0]) == ["source", "projectName"] + items, f"formula headings {formulas[0]}")
    for obj, row in zip(objects, formulas[1:]):
        expected = [obj["source"], obj["projectName"]] + [obj[k]["formulaText"] or None for k in items]
        check(list(row) == expected, f"formulas of {obj['source']}: {row}")
    check(len(formulas) == len(objects) + 1, "formula rows")

    refused = list(book["読めなかった行"].iter_rows(values_only=True))
    with open(refusals_path, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    check(list(refused[0]) == ["source", "reason"], f"refusal headings {refused[0]}")
    check([f"keihi: {s}: {r}" for s, r in refused[1:]] == lines, f"refusals {refused[1:]} for {lines}")


main(*sys.argv[1:])
for failure in failures[:20]:
    print(f"FAIL: {failure}", file=sys.stderr)
sys.exit(1 if failures else 0)
