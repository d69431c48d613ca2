# Workbooks of the export and of the import read by independent programs.
# Run by hand from the repository root with the Debian Python, after the
# suite has written the program's workbooks (ORVO_UPDATE_GOLDEN=1
# build/tests/shell/formats/shellformats_test --gtest_filter='Workbook.Export*:Workbook.LongTexts*'):
#   /usr/bin/python3 tests/reference/workbook_export_peers.py
# Needs python3-xlrd, python3-xlwt and gnumeric (ssconvert).
#  1. Reads the program's workbook_cells.xls with xlrd and with gnumeric
#     (ssconvert to its own .gnumeric file, whose cells carry their value
#     type) and writes each cell's row, column, kind and value to
#     workbook_cells_xlrd.csv and workbook_cells_gnumeric.csv.
#  2. Reads the program's workbook_long.xls with xlrd and, converted to
#     text by ssconvert, as gnumeric reads it: the length and the two ends of
#     each long cell, in workbook_long_peers.csv.
#  3. Writes workbooks for the import: workbook_hidden.xls by xlwt (its first
#     worksheet hidden) and workbook_errors.xls by ssconvert (formulas giving
#     #DIV/0! and #N/A, and a typed #N/A), with what xlrd reads from them in
#     workbook_import_peers.csv.

import csv
import gzip
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import xlrd
import xlwt

DATA = "tests/data/shell"
SSCONVERT = subprocess.run(["ssconvert", "--version"], capture_output=True, text=True).stdout.split("'")[1]
HEAD = "# source: xlrd %s, gnumeric ssconvert %s, Python %s\n" % (xlrd.__VERSION__, SSCONVERT,
                                                                   sys.version.split()[0])


def ssconvert(source, target, export=None):
    args = ["ssconvert"] + (["--export-type=" + export] if export else []) + [source, target]
    subprocess.run(args, check=True, capture_output=True)


# 1. Cell kinds and values.
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number"}
cells = os.path.join(DATA, "workbook_cells.xls")
s = xlrd.open_workbook(cells).sheet_by_index(0)
with open(os.path.join(DATA, "workbook_cells_xlrd.csv"), "w", encoding="utf-8") as f:
    f.write(HEAD)
    f.write("# call: xlrd.open_workbook('workbook_cells.xls').sheet_by_index(0).cell(r, c)\n")
    f.write("row\tcol\ttype\tvalue\n")
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
            f.write("%d\t%d\t%s\t%s\n" % (r, c, kinds.get(cell.ctype, str(cell.ctype)), value))

# gnumeric's value types: 40 a number, 60 a string.
gkinds = {"40": "number", "60": "text"}
with tempfile.TemporaryDirectory() as tmp:
    book = os.path.join(tmp, "cells.gnumeric")
    ssconvert(cells, book)
    with gzip.open(book) as g:
        root = ET.parse(g).getroot()
ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
with open(os.path.join(DATA, "workbook_cells_gnumeric.csv"), "w", encoding="utf-8") as f:
    f.write(HEAD)
    f.write("# call: ssconvert workbook_cells.xls cells.gnumeric; each gnm:Cell of the first sheet: Row, Col, "
            "ValueType (40 number, 60 text), its text (numbers as Python floats)\n")
    f.write("row\tcol\ttype\tvalue\n")
    sheet = root.find("gnm:Sheets/gnm:Sheet", ns)
    found = []
    for cell in sheet.find("gnm:Cells", ns):
        kind = gkinds.get(cell.get("ValueType"), cell.get("ValueType"))
        value = repr(float(cell.text)) if kind == "number" else cell.text
        found.append((int(cell.get("Row")), int(cell.get("Col")), kind, value))
    for r, c, kind, value in sorted(found):
        f.write("%d\t%d\t%s\t%s\n" % (r, c, kind, value))

# 2. Long texts.
long_book = os.path.join(DATA, "workbook_long.xls")
lines = []
s = xlrd.open_workbook(long_book).sheet_by_index(0)
for r in range(s.nrows):
    for c in range(s.ncols):
        v = s.cell_value(r, c)
        if isinstance(v, str) and len(v) > 1000:
            lines.append("xlrd,%d,%d,%d,%s,%s" % (r, c, len(v), v[:10], v[-10:]))
with tempfile.TemporaryDirectory() as tmp:
    text = os.path.join(tmp, "long.csv")
    ssconvert(long_book, text, "Gnumeric_stf:stf_csv")
    with open(text, newline="", encoding="utf-8") as g:
        for r, row in enumerate(csv.reader(g)):
            for c, v in enumerate(row):
                if len(v) > 1000:
                    lines.append("ssconvert,%d,%d,%d,%s,%s" % (r, c, len(v), v[:10], v[-10:]))
with open(os.path.join(DATA, "workbook_long_peers.csv"), "w", encoding="utf-8") as f:
    f.write(HEAD)
    f.write("# xlrd cell_value and ssconvert to CSV of workbook_long.xls: reader,row,col,length,first 10,last 10 "
            "characters of each cell longer than 1000\n")
    for line in lines:
        f.write(line + "\n")

# 3. Workbooks for the import.
book = xlwt.Workbook(encoding="utf-8")
hidden = book.add_sheet("Hidden data")
for r, row in enumerate([["name", "x"], ["a", 1.5], ["b", 2]]):
    for c, v in enumerate(row):
        hidden.write(r, c, v)
hidden.visibility = 1
shown = book.add_sheet("Shown")
shown.write(0, 0, "other")
book.active_sheet = 1
book.save(os.path.join(DATA, "workbook_hidden.xls"))
with tempfile.TemporaryDirectory() as tmp:
    source = os.path.join(tmp, "errors.csv")
    with open(source, "w", newline="\n") as f:
        f.write("x,ratio,flag\n1,=1/0,ok\n2,=NA(),\n3,=A4*2,#N/A\n")
    ssconvert(source, os.path.join(DATA, "workbook_errors.xls"), "Gnumeric_Excel:excel_biff8")
with open(os.path.join(DATA, "workbook_import_peers.csv"), "w", encoding="utf-8") as f:
    f.write(HEAD)
    f.write("# xlrd of workbook_hidden.xls (xlwt): hidden,sheet name,visibility of each sheet; of "
            "workbook_errors.xls (ssconvert of x,ratio,flag / 1,=1/0,ok / 2,=NA(), / 3,=A4*2,#N/A): "
            "error,row,col,text of each error cell\n")
    for sh in xlrd.open_workbook(os.path.join(DATA, "workbook_hidden.xls")).sheets():
        f.write("hidden,%s,%d\n" % (sh.name, sh.visibility))
    s = xlrd.open_workbook(os.path.join(DATA, "workbook_errors.xls")).sheet_by_index(0)
    for r in range(s.nrows):
        for c in range(s.ncols):
            if s.cell_type(r, c) == xlrd.XL_CELL_ERROR:
                f.write("error,%d,%d,%s\n" % (r, c, xlrd.error_text_from_code[s.cell_value(r, c)]))
