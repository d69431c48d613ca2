# A table saved as spreadsheets save CSV where the comma is the decimal
# separator (";" between fields, decimal commas, a UTF-8 byte-order mark,
# CR LF line ends), and how pandas and R read it, for the text import's
# warning on lines that disagree on their number of fields.
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/textimport_semicolon.py
# Needs python3-pandas and Rscript (r-base-core).
#  1. Writes tests/data/shell/semicolon_excel.csv with pandas' to_csv.
#  2. Writes tests/data/shell/semicolon_excel_peers.tsv: per reader a line
#     "reader<TAB>rows<TAB>columns", then the column names and every row as
#     the reader gives them (numbers as Python and R print them), TAB-separated.

import subprocess
import sys

import pandas as pd

DATA = "tests/data/shell"
NAME = DATA + "/semicolon_excel.csv"

table = pd.DataFrame({"site": ["r1", "r2", "r3", "r4"], "depth": [1.5, 2.25, 10.0, 0.125],
                      "count": [5, 25, 7, 0], "note": ["a", "b c", "", "d"]})
table.to_csv(NAME, sep=";", decimal=",", index=False, encoding="utf-8-sig", lineterminator="\r\n")

back = pd.read_csv(NAME, sep=";", decimal=",", keep_default_na=False)
lines = ["pandas\t%d\t%d" % back.shape, "\t".join(back.columns)]
for row in back.itertuples(index=False):
    lines.append("\t".join(str(v) for v in row))

r = subprocess.run(["Rscript", "-e",
                    "d <- read.csv2('%s', fileEncoding = 'UTF-8-BOM', stringsAsFactors = FALSE);"
                    "cat('R', nrow(d), ncol(d), sep = '\\t'); cat('\\n');"
                    "cat(names(d), sep = '\\t'); cat('\\n');"
                    "write.table(d, stdout(), sep = '\\t', quote = FALSE, row.names = FALSE, col.names = FALSE);"
                    "cat(R.version.string, '\\n', file = stderr())" % NAME],
                   capture_output=True, text=True, check=True)
lines += r.stdout.rstrip("\n").split("\n")

with open(DATA + "/semicolon_excel_peers.tsv", "w", encoding="utf-8") as f:
    f.write("# source: pandas %s, Python %s; %s\n" % (pd.__version__, sys.version.split()[0], r.stderr.strip()))
    f.write("# call: pandas.read_csv('semicolon_excel.csv', sep=';', decimal=',', keep_default_na=False); "
            "read.csv2('semicolon_excel.csv', fileEncoding = 'UTF-8-BOM')\n")
    for line in lines:
        f.write(line + "\n")
