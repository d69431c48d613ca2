# Workbooks with dates, times, whole and decimal numbers, shared and long
# strings and several sheets, written by xlwt for the workbook import tests
# (which compare the import cell by cell with FreeXL's reading).
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/workbook_dates.py
# Needs python3-xlwt.

import datetime
import xlwt


def fill(book, first):
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    german = xlwt.easyxf(num_format_str="DD.MM.YYYY")
    stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    clock = xlwt.easyxf(num_format_str="hh:mm:ss")
    money = xlwt.easyxf(num_format_str='#,##0.00 "days"')
    sheet = book.add_sheet(first)
    rows = [
        ("name", "when", "time", "stamp", "count", "ratio", "note"),
        ("a", datetime.date(1999, 12, 31), datetime.time(13, 5, 9), datetime.datetime(2024, 2, 29, 23, 59, 59), 3, 0.5, "x y"),
        ("b", datetime.date(1900, 3, 1), datetime.time(0, 0, 0), datetime.datetime(1970, 1, 1, 12, 0, 0), -7, 1e-9, "\u00e9t\u00e9"),
        ("c", datetime.date(2038, 1, 19), datetime.time(23, 59, 59), datetime.datetime(1904, 1, 2, 6, 30, 0), 123456789, -2.75, "x y"),
    ]
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if r > 0 and c == 1:
                sheet.write(r, c, v, german if r == 2 else date)
            elif r > 0 and c == 2:
                sheet.write(r, c, v, clock)
            elif r > 0 and c == 3:
                sheet.write(r, c, v, stamp)
            elif r > 0 and c == 5 and r == 3:
                sheet.write(r, c, v, money)
            else:
                sheet.write(r, c, v)
    sheet.write(5, 0, "\u20ac" + "long " * 900)
    sheet.write(6, 8, 1e100)
    sheet.write(7, 2, xlwt.Formula("E2*2"))
    other = book.add_sheet("Second")
    other.write(0, 0, "second sheet")
    other.write(1, 1, 2.5)


book = xlwt.Workbook(encoding="utf-8")
fill(book, "Dates")
book.save("tests/data/shell/workbook_dates.xls")

book = xlwt.Workbook(encoding="utf-8")
book.dates_1904 = True
fill(book, "Dates 1904")
book.save("tests/data/shell/workbook_dates1904.xls")
