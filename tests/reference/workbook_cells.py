# Workbook fixtures for workbooks the import refuses, made by independent
# programs (the export's cell types are read by workbook_export_peers.py).
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/workbook_cells.py
# Needs python3-xlwt and gnumeric (ssconvert).
#  1. Writes tests/data/shell/workbook_emptyfirst.xls with xlwt: an empty
#     first worksheet before one that holds cells.
#  2. Converts a small comma-separated table with ssconvert into
#     tests/data/shell/workbook_zip.xlsx and workbook_zip.ods.

import os
import subprocess
import tempfile

import xlwt

book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("Empty")
data = book.add_sheet("Data")
data.write(0, 0, "x")
data.write(1, 0, 1.5)
book.save("tests/data/shell/workbook_emptyfirst.xls")

with tempfile.TemporaryDirectory() as tmp:
    csv = os.path.join(tmp, "table.csv")
    with open(csv, "w") as f:
        f.write("name,x\na,1.5\nb,2\n")
    for ext in ("xlsx", "ods"):
        subprocess.run(["ssconvert", csv, "tests/data/shell/workbook_zip." + ext], check=True,
                       stderr=subprocess.DEVNULL)
