# A workbook of numbers that need 16 or 17 significant digits and of
# durations past a day, written by xlwt and read by xlrd and by gnumeric,
# for the workbook import's test of digits and elapsed times.
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/workbook_digits.py
# Needs python3-xlwt, python3-xlrd and gnumeric (ssconvert).
#  1. Writes tests/data/shell/workbook_digits.xls with xlwt: column A the
#     numbers in the General format, column B durations formatted
#     "[h]:mm:ss", column C the same durations formatted "hh:mm:ss".
#  2. Writes tests/data/shell/workbook_digits_peers.tsv: per cell its row and
#     column from 0, the number xlrd reads (Python's repr, the shortest text
#     that reads back as the cell's double), the cell's number format as xlrd
#     reads it, and the text gnumeric shows (ssconvert to CSV).

import csv
import os
import subprocess
import sys
import tempfile

import xlrd
import xlwt

DATA = "tests/data/shell"
BOOK = os.path.join(DATA, "workbook_digits.xls")

numbers = [
    1234567890123456.0,
    2.0 ** 53,
    0.1234567890123456789,
    0.1 + 0.2,
    1.0 / 3.0,
    -2.0 / 3.0,
    6.250954666046669717e-01,
    0.60626829764805734,
    123456789.12345679,
    1.7976931348623157e308,
    2.2250738585072014e-308,
    0.5,
    1e16,
]
durations = [1.25, 2.5 + 1.0 / 86400, 0.75, 10.0 / 24, 100.0 + 1.0 / 24]

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Digits")
elapsed = xlwt.easyxf(num_format_str="[h]:mm:ss")
clock = xlwt.easyxf(num_format_str="hh:mm:ss")
for r, v in enumerate(numbers):
    sheet.write(r, 0, v)
for r, v in enumerate(durations):
    sheet.write(r, 1, v, elapsed)
    sheet.write(r, 2, v, clock)
book.save(BOOK)

version = subprocess.run(["ssconvert", "--version"], capture_output=True, text=True).stdout.split("'")[1]
with tempfile.TemporaryDirectory() as tmp:
    text = os.path.join(tmp, "digits.csv")
    subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", BOOK, text], check=True,
                   capture_output=True)
    with open(text, newline="", encoding="utf-8") as f:
        shown = list(csv.reader(f))

wb = xlrd.open_workbook(BOOK, formatting_info=True)
s = wb.sheet_by_index(0)
with open(os.path.join(DATA, "workbook_digits_peers.tsv"), "w", encoding="utf-8") as f:
    f.write("# source: xlrd %s, gnumeric ssconvert %s, Python %s\n" % (xlrd.__VERSION__, version,
                                                                    sys.version.split()[0]))
    f.write("# call: xlrd.open_workbook('workbook_digits.xls', formatting_info=True): repr(cell.value), "
            "format_map[xf_list[cell.xf_index].format_key].format_str; ssconvert to CSV: the cell's text\n")
    f.write("row\tcol\txlrd\tformat\tgnumeric\n")
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype not in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                continue
            fmt = wb.format_map[wb.xf_list[cell.xf_index].format_key].format_str
            f.write("%d\t%d\t%r\t%s\t%s\n" % (r, c, cell.value, fmt, shown[r][c]))
