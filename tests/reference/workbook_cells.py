# Workbook fixtures for the cell types of the export and for workbooks the
# import refuses, made and checked by independent programs.
# Run by hand from the repository root with the Debian Python, after the
# suite has written tests/data/shell/workbook_cells.xls (ORVO_UPDATE_GOLDEN=1
# build/tests/shell/formats/workbook_test --gtest_filter='Workbook.ExportKeeps*'):
#   /usr/bin/python3 tests/reference/workbook_cells.py
# Needs python3-xlrd, python3-xlwt and gnumeric (ssconvert).
#  1. Writes tests/data/shell/workbook_emptyfirst.xls with xlwt: an empty
#     first worksheet before one that holds cells.
#  2. Converts a small comma-separated table with ssconvert into
#     tests/data/shell/workbook_zip.xlsx and workbook_zip.ods.
#  3. Reads our export workbook_cells.xls with xlrd and writes each cell's
#     row, column, type and value to tests/data/shell/workbook_cells_xlrd.csv.

import os
import subprocess
import sys
import tempfile

import xlrd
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

kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number"}
export = xlrd.open_workbook("tests/data/shell/workbook_cells.xls")
with open("tests/data/shell/workbook_cells_xlrd.csv", "w", encoding="utf-8") as f:
    f.write("# source: xlrd %s, Python %s\n" % (xlrd.__version__, sys.version.split()[0]))
    f.write("# call: xlrd.open_workbook('workbook_cells.xls').sheet_by_index(0).cell(r, c)\n")
    f.write("row\tcol\ttype\tvalue\n")
    s = export.sheet_by_index(0)
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
            f.write("%d\t%d\t%s\t%s\n" % (r, c, kinds.get(cell.ctype, str(cell.ctype)), value))
