"""Round trips of the exchange files through DendroPy, Biopython, gnumeric's
ssconvert and xlrd (the part of exchange_roundtrip.sh that Python runs; see
there). "write": files these programs write for the program to read, with
what they read back; "read": what they read from the files the program wrote.
Run with Debian's /usr/bin/python3 (python3-dendropy, python3-biopython,
python3-xlrd, gnumeric)."""
import csv
import io
import os
import subprocess
import sys

import Bio
import dendropy
import xlrd
from Bio import SeqIO
from Bio.Nexus import Nexus

OUT = "tests/data/exchange/roundtrip"
SSCONVERT = subprocess.run(["ssconvert", "--version"], capture_output=True, text=True).stdout.split("'")[1]
VER = "DendroPy %s, Biopython %s" % (dendropy.__version__, Bio.__version__)


def put(name, call, lines):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as f:
        f.write("# source: %s; %s\n" % (VER, call))
        for line in lines:
            f.write(line + "\n")


def write():
    # A tree with MrBayes/BEAST-style annotations on nodes and edges.
    tree = dendropy.Tree.get(data="((A:0.5,B:0.25):0.1,(C:0.75,D:1):0.2);", schema="newick")
    for k, node in enumerate(tree.preorder_node_iter()):
        node.annotations.add_new("prob", 1.0 - k / 10)
        node.edge.annotations.add_new("rate", 2)
    tree.write(path=os.path.join(OUT, "dendropy_annotated.nex"), schema="nexus", suppress_annotations=False,
               annotations_as_nhx=False, suppress_rooting=True)
    back = dendropy.Tree.get(path=os.path.join(OUT, "dendropy_annotated.nex"), schema="nexus")
    put("dendropy_annotated.csv", "Tree.write(schema='nexus', suppress_annotations=False); read back: newick without annotations",
        [back.as_string(schema="newick", suppress_rooting=True, suppress_annotations=True).strip()])

    # A workbook with TRUE and FALSE cells, by ssconvert from text.
    src = os.path.join(OUT, "booleans_source.csv")
    with open(src, "w", newline="\n") as f:
        f.write("x,flag,formula\n1,TRUE,=A2>1\n2,FALSE,=A3>1\n3,,=A4>1\n4,TRUE,=A5>1\n")
    subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", src,
                    os.path.join(OUT, "ssconvert_booleans.xls")], check=True, capture_output=True)
    os.remove(src)
    # pandas needs a newer xlrd than Debian's for .xls: xlrd itself reads the cells.
    sheet = xlrd.open_workbook(os.path.join(OUT, "ssconvert_booleans.xls")).sheet_by_index(0)
    kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
             xlrd.XL_CELL_BOOLEAN: "boolean"}
    put("ssconvert_booleans.csv", "ssconvert %s (gnumeric) of x,flag,formula / 1,TRUE,=A2>1 / 2,FALSE,=A3>1 / 3,,=A4>1 / 4,TRUE,=A5>1; xlrd %s: "
        "column,kind:value of each cell" % (SSCONVERT, xlrd.__VERSION__),
        ["%s,%s" % (sheet.cell_value(0, c), "|".join("%s:%s" % (kinds.get(sheet.cell_type(r, c), "other"),
                                                               sheet.cell_value(r, c)) for r in range(1, sheet.nrows)))
         for c in range(sheet.ncols)])


def read():
    for name in ("orvo_treeonly", "orvo_cluster", "orvo_nj", "orvo_parsimony", "orvo_dna"):
        trees = dendropy.TreeList.get(path=os.path.join(OUT, name + ".nex"), schema="nexus")
        lines = []
        for t in trees:
            lines.append("tips," + "|".join(leaf.taxon.label for leaf in t.leaf_node_iter()))
            lines.append("rootedge," + ("none" if t.seed_node.edge.length is None else repr(t.seed_node.edge.length)))
            lines.append("newick," + t.as_string(schema="newick", suppress_rooting=True,
                                                  suppress_internal_node_labels=True).strip())
        put(name + ".dendropy_tree.csv", "dendropy.TreeList.get(%s.nex, schema='nexus'): leaf labels, seed edge length, "
            "newick" % name, lines)
    for name, kind in (("orvo_dna", dendropy.DnaCharacterMatrix), ("orvo_parsimony", dendropy.StandardCharacterMatrix),
                       ("orvo_continuous", dendropy.ContinuousCharacterMatrix)):
        m = kind.get(path=os.path.join(OUT, name + ".nex"), schema="nexus")
        lines = ["%s,%s" % (t.label, "|".join(str(s) for s in m[t].values())) for t in m]
        put(name + ".dendropy_data.csv", "%s.get(%s.nex, schema='nexus'): label,states" % (kind.__name__, name), lines)
    for name in ("orvo_dna", "orvo_parsimony"):
        n = Nexus.Nexus(os.path.join(OUT, name + ".nex"))
        put(name + ".biopython.csv", "Bio.Nexus.Nexus(%s.nex): datatype, then taxlabel,sequence" % name,
            ["datatype," + n.datatype] + ["%s,%s" % (t, str(n.matrix[t])) for t in n.taxlabels])
    recs = list(SeqIO.parse(os.path.join(OUT, "orvo_dna.fas"), "fasta"))
    put("orvo_dna.biopython_fasta.csv", "Bio.SeqIO.parse(orvo_dna.fas, 'fasta'): description,sequence",
        ["%s,%s" % (r.description, str(r.seq)) for r in recs])
    # TPS and NTSYS have no peer here: each must decode as UTF-8 (no byte-order mark).
    lines = []
    for name in ("orvo.tps", "orvo.ntsys"):
        with open(os.path.join(OUT, name), "rb") as f:
            raw = f.read()
        text = raw.decode("utf-8")  # strict: fails on Windows-1252 bytes
        lines.append("%s,%s,%s" % (name, "bom" if raw.startswith(b"\xef\xbb\xbf") else "nobom",
                                   [l for l in text.splitlines() if "\u00c5" in l][0].strip()))
    put("orvo_utf8.csv", "bytes.decode('utf-8') of orvo.tps and orvo.ntsys: file, byte-order mark, first line with \u00c5", lines)


if __name__ == "__main__":
    {"write": write, "read": read}[sys.argv[1]]()
