# Tables as R writes them with semicolons and decimal commas (write.csv2) and
# with TABs and quoted strings (write.table(sep = "\t")), and how pandas and R
# read them back, for the text import's question on two-column semicolon
# files and its reading of quoted TAB-separated files.
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/textimport_peers.py
# Needs python3-pandas and Rscript (r-base-core).
#  1. Writes with R: tests/data/shell/semicolon_two_names.csv (write.csv2 of a
#     name-value table), semicolon_two_rownames.csv (write.csv2 of one column
#     with row names) and quoted_writetable.tsv (write.table with sep = "\t",
#     na = "": quoted strings, an empty string, a missing number written as a
#     final TAB, row names).
#  2. Writes <file>_peers.tsv beside each: per reader a line
#     "reader<TAB>rows<TAB>columns", then the column names and every row (its
#     row name first when the reader takes one) as the reader gives them,
#     TAB-separated, numbers as Python and R print them.

import subprocess
import sys

import pandas as pd

DATA = "tests/data/shell"

WRITE = r"""
out <- "%s"
write.csv2(data.frame(name = c("a", "b", "c"), x = c(1.5, 2.25, 3.75)),
           file.path(out, "semicolon_two_names.csv"), row.names = FALSE)
write.csv2(data.frame(x = c(1.5, 2.25, 3.75), row.names = c("a", "b", "c")),
           file.path(out, "semicolon_two_rownames.csv"))
d <- data.frame(species = c("Homo sapiens", "g", "", "Pan troglodytes"),
                status = c("ok", "", "ok", "rare find"),
                length = c(1.5, NA, 2.25, 10),
                row.names = c("spec one", "s2", "s3", "s4"))
write.table(d, file.path(out, "quoted_writetable.tsv"), sep = "\t", na = "")
cat(R.version.string)
""" % DATA
version = subprocess.run(["Rscript", "-e", WRITE], capture_output=True, text=True, check=True).stdout.strip()

# R's reading: row names where the reader takes them, every cell as text.
READ_R = r"""
d <- %s
cat('R', nrow(d), ncol(d), sep = '\t'); cat('\n')
cat(names(d), sep = '\t'); cat('\n')
rn <- %s
for (i in seq_len(nrow(d))) {
  cells <- vapply(d[i, , drop = FALSE], function(v) if (is.na(v)) '' else as.character(v), '')
  cat(c(if (rn) rownames(d)[i], cells), sep = '\t'); cat('\n')
}
"""


def read_r(call, rownames):
    return subprocess.run(["Rscript", "-e", READ_R % (call, "TRUE" if rownames else "FALSE")],
                          capture_output=True, text=True, check=True).stdout.rstrip("\n").split("\n")


def read_pandas(name, rownames, **options):
    back = pd.read_csv(DATA + "/" + name, keep_default_na=False, **options)
    lines = ["pandas\t%d\t%d" % back.shape, "\t".join(back.columns)]
    for index, row in zip(back.index, back.itertuples(index=False)):
        lines.append("\t".join(([str(index)] if rownames else []) + [str(v) for v in row]))
    return lines


FILES = [
    ("semicolon_two_names.csv", False, dict(sep=";", decimal=","),
     "read.csv2('%s/semicolon_two_names.csv', stringsAsFactors = FALSE)" % DATA,
     "pandas.read_csv(sep=';', decimal=',', keep_default_na=False); read.csv2()"),
    ("semicolon_two_rownames.csv", True, dict(sep=";", decimal=",", index_col=0),
     "read.csv2('%s/semicolon_two_rownames.csv', row.names = 1, stringsAsFactors = FALSE)" % DATA,
     "pandas.read_csv(sep=';', decimal=',', index_col=0, keep_default_na=False); read.csv2(row.names = 1)"),
    ("quoted_writetable.tsv", True, dict(sep="\t"),
     "read.delim('%s/quoted_writetable.tsv', stringsAsFactors = FALSE)" % DATA,
     "pandas.read_csv(sep='\\t', keep_default_na=False) (the short first line gives the index); read.delim()"),
]

for name, rownames, options, rcall, calls in FILES:
    lines = read_pandas(name, rownames, **options) + read_r(rcall, rownames)
    with open(DATA + "/" + name.rsplit(".", 1)[0] + "_peers.tsv", "w", encoding="utf-8") as f:
        f.write("# source: pandas %s, Python %s; %s\n" % (pd.__version__, sys.version.split()[0], version))
        f.write("# call: %s\n" % calls)
        for line in lines:
            f.write(line + "\n")
