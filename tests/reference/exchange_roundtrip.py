"""Round trips of the exchange files through DendroPy, Biopython, gnumeric's
ssconvert and xlrd (the part of exchange_roundtrip.sh that Python runs; see
there). "write": files these programs write for the program to read, with
what they read back; "read": what they read from the files the program wrote.
Run with Debian's /usr/bin/python3 (python3-dendropy, python3-biopython,
python3-xlrd, gnumeric)."""
import csv
import io
import os
import shutil
import subprocess
import sys

import Bio
import dendropy
import pandas
import xlrd
from Bio import AlignIO, SeqIO
from Bio.Align import MultipleSeqAlignment
from Bio.Nexus import Nexus
from Bio.Seq import Seq
from Bio.SeqRecord import SeqRecord

OUT = "tests/data/exchange/roundtrip"
VER = "DendroPy %s, Biopython %s" % (dendropy.__version__, Bio.__version__)


def put(name, call, lines):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as f:
        f.write("# source: %s; %s\n" % (VER, call))
        for line in lines:
            f.write(line + "\n")


def esc(s):
    """A field with its TABs and line breaks as \\t and \\n, to keep one line."""
    return str(s).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def refusal(read):
    try:
        read()
        return "read"
    except Exception as e:  # the peer's own error, by its class
        return "refused," + type(e).__name__


# A NEXUS matrix with comments inside and after the rows' states, as
# interleaved files carry position comments, and one with a row longer than NCHAR.
COMMENTS = """#NEXUS
[ position comments after the rows, a comment inside a sequence ]
begin data;
  dimensions ntax=3 nchar=12;
  format datatype=dna interleave missing=? gap=-;
  matrix
    t1 ACGTAC [6]
    t2 ACG[inside]TTC [6]
    t3 ACGTAA [6]

    t1 GTACGT [12]
    t2 GTA-GT [12]
    t3 GGACG? [12]
  ;
end;
"""
LONGROW = """#NEXUS
begin data;
  dimensions ntax=3 nchar=12;
  format datatype=dna missing=? gap=-;
  matrix
    t1 ACGTACGTACGTA
    t2 ACGTACGTACGT
    t3 ACGTACGTACGT
  ;
end;
"""
PHYLIP_LONGROW = "2 8\nalpha     ACGTACGTA\nbeta      ACGTACGT\n"

# NEXUS files on taxon names: comments inside TRANSLATE, two TREES blocks,
# names in another letter case than TAXLABELS, a matrix row and a tree leaf
# named in no TAXLABELS, and a taxon named twice.
TAXA_CASES = {
    "nexus_translate_comments.nex": """#NEXUS
begin trees;
  translate
    1 [first] A,
    2 B [second],
    3 C,
    4 D
  ;
  tree t = ((1,2),(3,4));
end;
""",
    "nexus_two_trees_blocks.nex": """#NEXUS
begin trees;
  translate 1 A, 2 B, 3 C, 4 D;
  tree a = ((1,2),(3,4));
end;
begin trees;
  translate 1 D, 2 C, 3 B, 4 A;
  tree b = ((1,3),(2,4));
end;
""",
    "nexus_case_labels.nex": """#NEXUS
begin taxa;
  dimensions ntax=3;
  taxlabels Alpha Beta Gamma;
end;
begin characters;
  dimensions nchar=2;
  format datatype=standard symbols="01";
  matrix
    alpha 01
    BETA  10
    Gamma 11
  ;
end;
begin trees;
  tree t = ((alpha,beta),GAMMA);
end;
""",
    "nexus_unknown_row.nex": """#NEXUS
begin taxa;
  dimensions ntax=3;
  taxlabels Alpha Beta Gamma;
end;
begin characters;
  dimensions nchar=2;
  format datatype=standard symbols="01";
  matrix
    Alpha 01
    Beta  10
    Delta 11
  ;
end;
""",
    "nexus_unknown_leaf.nex": """#NEXUS
begin taxa;
  dimensions ntax=3;
  taxlabels Alpha Beta Gamma;
end;
begin trees;
  tree t = ((Alpha,Beta),(Gamma,Delta));
end;
""",
    "nexus_twice_taxlabels.nex": """#NEXUS
begin taxa;
  dimensions ntax=4;
  taxlabels A B A D;
end;
begin characters;
  dimensions nchar=2;
  format datatype=standard symbols="01";
  matrix
    A 01
    B 10
    A 11
    D 00
  ;
end;
""",
}


def dendropy_reading(path):
    """Taxa, matrix rows and trees of a NEXUS file as DendroPy reads it."""
    ds = dendropy.DataSet.get(path=path, schema="nexus")
    lines = ["taxa," + "|".join(t.label for t in ds.taxon_namespaces[0])]
    for m in ds.char_matrices:
        lines += ["row,%s,%s" % (t.label, str(m[t])) for t in m]
    for tl in ds.tree_lists:
        lines += ["tree," + t.as_string(schema="newick", suppress_rooting=True).strip() for t in tl]
    return lines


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

    # NEXUS rows with comments, as DendroPy and Biopython read them; a row
    # longer than NCHAR, which both refuse.
    for name, text in (("nexus_comments.nex", COMMENTS), ("nexus_longrow.nex", LONGROW)):
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)
    path = os.path.join(OUT, "nexus_comments.nex")
    m = dendropy.DnaCharacterMatrix.get(path=path, schema="nexus")
    n = Nexus.Nexus(path)
    put("nexus_comments.csv", "DnaCharacterMatrix.get(nexus_comments.nex) and Bio.Nexus.Nexus: peer,taxon,sequence",
        ["dendropy,%s,%s" % (t.label, "".join(str(x) for x in m[t].values())) for t in m] +
        ["biopython,%s,%s" % (t, str(n.matrix[t])) for t in n.taxlabels])
    path = os.path.join(OUT, "nexus_longrow.nex")
    put("nexus_longrow.csv", "DnaCharacterMatrix.get(nexus_longrow.nex) and Bio.Nexus.Nexus: peer,outcome",
        ["dendropy," + refusal(lambda: dendropy.DnaCharacterMatrix.get(path=path, schema="nexus")),
         "biopython," + refusal(lambda: Nexus.Nexus(path))])

    # Taxon names, as DendroPy reads them (ape's readings in exchange_roundtrip.R).
    lines = []
    for name, text in TAXA_CASES.items():
        path = os.path.join(OUT, name)
        with open(path, "w", newline="\n") as f:
            f.write(text)
        try:
            lines += ["%s,%s" % (name, line) for line in dendropy_reading(path)]
        except Exception as e:  # the peer's own error, by its class
            lines.append("%s,refused,%s" % (name, type(e).__name__))
    put("nexus_taxa.dendropy.csv", "dendropy.DataSet.get(file, schema='nexus'): file,taxa|...; file,row,label,states; "
        "file,tree,newick; or file,refused,error class", lines)

    # Polymorphisms as DendroPy writes them, "{0,1}" (which DendroPy itself
    # does not read back), and the matrix it wrote.
    m = dendropy.StandardCharacterMatrix.get(
        data="#NEXUS\nbegin data; dimensions ntax=2 nchar=3; format datatype=standard symbols=\"012\";\n"
             "matrix a 0{01}2 b 1(12)0; end;\n", schema="nexus")
    m.write(path=os.path.join(OUT, "dendropy_polymorphic.nex"), schema="nexus")
    put("dendropy_polymorphic.csv", "StandardCharacterMatrix.write(schema='nexus') of the matrix a 0{01}2 b 1(12)0: "
        "label,states as DendroPy holds them; reading its own file: " +
        refusal(lambda: dendropy.StandardCharacterMatrix.get(path=os.path.join(OUT, "dendropy_polymorphic.nex"),
                                                              schema="nexus")),
        ["%s,%s" % (t.label, str(m[t])) for t in m])

    # Tables with blank lines, and a header without rows, as pandas reads
    # them (R's readings in exchange_roundtrip.R); a table pandas compressed.
    with open(os.path.join(OUT, "blank_lines.csv"), "w", newline="\n") as f:
        f.write("name,x,y\na,1,2\n\nb,3,4\n   \nc,5,6\n \t \n")
    df = pandas.read_csv(os.path.join(OUT, "blank_lines.csv"))
    put("blank_lines.pandas.csv", "pandas " + pandas.__version__ + " read_csv(blank_lines.csv): names, then rows, "
        "fields joined by |", ["|".join(df.columns)] + ["|".join(str(v) for v in row) for row in df.itertuples(index=False)])
    pandas.DataFrame(columns=["site", "depth", "pH"]).to_csv(os.path.join(OUT, "pandas_headeronly.csv"), index=False)
    df = pandas.read_csv(os.path.join(OUT, "pandas_headeronly.csv"))
    put("pandas_headeronly.read.csv", "pandas DataFrame(columns=[site, depth, pH]).to_csv(index=False), read_csv: "
        "names joined by |, rows", ["|".join(df.columns), str(len(df))])
    pandas.DataFrame({"x": [1.5, 2.0], "y": ["a", "b"]}).to_csv(
        os.path.join(OUT, "pandas_table.csv.gz"), index=False, compression={"method": "gzip", "mtime": 0})

    # PHYLIP by Biopython: strict (names in ten characters), relaxed and
    # sequential; and a row longer than the count, which it refuses.
    aln = MultipleSeqAlignment([SeqRecord(Seq(s), id=i) for i, s in (
        ("Homo_sapie", "ACGTACGTAC-TACGT"), ("Pan", "ACGTTCGTACGTAC?T"), ("Gorilla", "ACGAACGTACGTNCGT"))])
    lines = []
    for name, fmt in (("biopython_strict.phy", "phylip"), ("biopython_relaxed.phy", "phylip-relaxed"),
                      ("biopython_sequential.phy", "phylip-sequential")):
        AlignIO.write(aln, os.path.join(OUT, name), fmt)
        back = AlignIO.read(os.path.join(OUT, name), fmt)
        lines += ["%s,%s,%s" % (name, r.id, str(r.seq)) for r in back]
    with open(os.path.join(OUT, "phylip_longrow.phy"), "w", newline="\n") as f:
        f.write(PHYLIP_LONGROW)
    lines.append("phylip_longrow.phy," + refusal(lambda: AlignIO.read(os.path.join(OUT, "phylip_longrow.phy"),
                                                                        "phylip-relaxed")))
    put("biopython_phylip.csv", "AlignIO.write and AlignIO.read: file,id,sequence; a longer row: file,outcome", lines)

    # pandas to_csv(sep="\t"): fields with a TAB, a quote or a line break quoted, quotes doubled.
    df = pandas.DataFrame({"name": ["Homo sapiens", "Pan\ttroglodytes", 'say "hi"', "two\nlines"],
                           "len": [5.1, 4.9, None, 6.25], "note": ["a b", "", 'x"y', "end"]},
                          index=pandas.Index(["s 1", "s\t2", 's"3', "s4"], name="id"))
    df.to_csv(os.path.join(OUT, "pandas_quoted.txt"), sep="\t")
    back = pandas.read_csv(os.path.join(OUT, "pandas_quoted.txt"), sep="\t", index_col=0, keep_default_na=False)
    put("pandas_quoted.csv", "pandas " + pandas.__version__ + " read_csv(pandas_quoted.txt, sep='\\t', index_col=0, keep_default_na=False): fields "
        "joined by |, TAB as \\t, line break as \\n",
        ["|".join([back.index.name] + list(back.columns))] +
        ["|".join(esc(v) for v in [i] + list(row)) for i, row in zip(back.index, back.itertuples(index=False))])

    # A workbook with TRUE and FALSE cells, by ssconvert from text (gnumeric;
    # without it the committed workbook and its reading stay as they are).
    if not shutil.which("ssconvert"):
        print("ssconvert not found: ssconvert_booleans.* left as they are")
        return
    ssconvert = subprocess.run(["ssconvert", "--version"], capture_output=True, text=True).stdout.split("'")[1]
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
        "column,kind:value of each cell" % (ssconvert, xlrd.__VERSION__),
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
    # Trees read without lengths, and one with some: None where a node has none.
    lines = []
    for t in dendropy.TreeList.get(path=os.path.join(OUT, "orvo_nolengths.nex"), schema="nexus"):
        lines.append("lengths," + ",".join("none" if e.length is None else repr(e.length)
                                           for e in t.postorder_edge_iter()))
        lines.append("newick," + t.as_string(schema="newick", suppress_rooting=True).strip())
    put("orvo_nolengths.dendropy_tree.csv", "TreeList.get(orvo_nolengths.nex): postorder edge lengths, newick", lines)
    # Polymorphic DNA: DendroPy's states (an uncertain {AC} by its IUPAC letter,
    # a polymorphism (AG) as a set); Biopython's for (AG) and the column names.
    m = dendropy.DnaCharacterMatrix.get(path=os.path.join(OUT, "orvo_polymorphic.nex"), schema="nexus")
    put("orvo_polymorphic.dendropy_data.csv", "DnaCharacterMatrix.get(orvo_polymorphic.nex): label,states",
        ["%s,%s" % (t.label, "|".join(str(s) for s in m[t].values())) for t in m])
    n = Nexus.Nexus(os.path.join(OUT, "orvo_charlabels.nex"))
    put("orvo_charlabels.biopython.csv", "Bio.Nexus.Nexus(orvo_charlabels.nex): datatype, charlabels, taxlabel,sequence",
        ["datatype," + n.datatype, "charlabels," + "|".join(n.charlabels[k] for k in sorted(n.charlabels))] +
        ["%s,%s" % (t, str(n.matrix[t])) for t in n.taxlabels])
    for name in ("orvo_dna", "orvo_parsimony"):
        n = Nexus.Nexus(os.path.join(OUT, name + ".nex"))
        put(name + ".biopython.csv", "Bio.Nexus.Nexus(%s.nex): datatype, then taxlabel,sequence" % name,
            ["datatype," + n.datatype] + ["%s,%s" % (t, str(n.matrix[t])) for t in n.taxlabels])
    recs = list(SeqIO.parse(os.path.join(OUT, "orvo_dna.fas"), "fasta"))
    put("orvo_dna.biopython_fasta.csv", "Bio.SeqIO.parse(orvo_dna.fas, 'fasta'): description,sequence",
        ["%s,%s" % (r.description, str(r.seq)) for r in recs])
    # Files the program wrote from NEXUS cases: taxon names in another
    # letter case, continuous cells with decimal commas, a root edge of
    # length 0, a "." state, polymorphisms read from DendroPy's file.
    for name in ("orvo_case_labels", "orvo_decimal_comma", "orvo_rootedge", "orvo_dot", "orvo_polycomma"):
        path = os.path.join(OUT, name + ".nex")
        lines = dendropy_reading(path)
        for t in dendropy.TreeList.get(path=path, schema="nexus"):
            lines.append("rootedge," + ("none" if t.seed_node.edge.length is None else repr(t.seed_node.edge.length)))
        if name == "orvo_dot":
            n = Nexus.Nexus(path)
            lines += ["biopython,%s,%s" % (t, str(n.matrix[t])) for t in n.taxlabels]
        put(name + ".dendropy.csv", "dendropy.DataSet.get(%s.nex): taxa, row,label,states, tree,newick, "
            "rootedge (TreeList.get, seed edge length)%s" % (name, "; Bio.Nexus.Nexus: biopython,taxon,sequence"
                                                              if name == "orvo_dot" else ""), lines)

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
