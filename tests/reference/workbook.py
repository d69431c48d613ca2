# Workbook fixtures made and checked by independent programs.
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/workbook.py
# Needs python3-xlwt and python3-xlrd.
#  1. Writes tests/data/shell/workbook_xlwt.xls with xlwt: one worksheet of
#     numbers and strings (and a second, empty sheet) that the import reads.
#  2. Reads tests/data/shell/workbook_export.xls, the export of our writer
#     that the tests compare byte for byte, with xlrd and writes every cell's
#     row, column, type and value to tests/data/shell/workbook_export_xlrd.csv.

import sys
import xlrd
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Data")
rows = [
    ["name", "length", "species"],
    ["a", 1.5, "x y"],
    ["b", -2e-05, "\u00e9t\u00e9"],
    ["c", 42, "12"],
    ["d", 1e100, "3,5"],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        sheet.write(r, c, value)
book.add_sheet("Empty")
book.save("tests/data/shell/workbook_xlwt.xls")

kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number"}
export = xlrd.open_workbook("tests/data/shell/workbook_export.xls")
with open("tests/data/shell/workbook_export_xlrd.csv", "w", encoding="utf-8") as f:
    f.write("# source: xlrd %s, Python %s\n" % (xlrd.__version__, sys.version.split()[0]))
    f.write("# call: xlrd.open_workbook('workbook_export.xls').sheet_by_index(0).cell(r, c); %d sheet(s)\n"
            % export.nsheets)
    f.write("row,col,type,value\n")
    s = export.sheet_by_index(0)
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
            f.write("%d,%d,%s,%s\n" % (r, c, kinds.get(cell.ctype, str(cell.ctype)), value.replace(",", ";")))
