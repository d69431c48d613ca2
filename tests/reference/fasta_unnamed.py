# What Biopython reads from the program's FASTA file of records that had no
# name (tests/data/exchange/fasta_unnamed_saved.fasta, written by the suite
# with ORVO_UPDATE_GOLDEN=1
# build/tests/shell/formats/shellformats_test --gtest_filter='MatrixFiles.FastaRecordsWithoutAName*').
# Run by hand from the repository root with the Debian Python:
#   /usr/bin/python3 tests/reference/fasta_unnamed.py
# Needs python3-biopython.
# Writes tests/data/exchange/fasta_unnamed_biopython.csv: a comment line,
# then per record its id and its sequence.

import sys

import Bio
from Bio import SeqIO

DIR = "tests/data/exchange/"
with open(DIR + "fasta_unnamed_biopython.csv", "w", encoding="utf-8", newline="\n") as f:
    f.write("# source: Biopython %s, Python %s; SeqIO.parse('fasta_unnamed_saved.fasta', 'fasta'): "
            "record.id, record.seq\n" % (Bio.__version__, sys.version.split()[0]))
    for record in SeqIO.parse(DIR + "fasta_unnamed_saved.fasta", "fasta"):
        f.write("%s,%s\n" % (record.id, record.seq))
