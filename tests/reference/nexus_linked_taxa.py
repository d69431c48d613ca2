"""NEXUS files with two TAXA blocks tied to their matrix and trees by LINK,
as DendroPy writes a data set whose matrix and trees are over different taxa,
and what DendroPy reads back from them. Run once from the repository root
with Debian's /usr/bin/python3 (python3-dendropy):
    /usr/bin/python3 tests/reference/nexus_linked_taxa.py
Writes into tests/data/exchange/:
  nexus_linked_taxa.nex        matrix over 5 taxa, then a tree over 4 others
  nexus_linked_taxa_second.nex the tree's taxa first, the matrix's second
  nexus_linked_taxa.dendropy.csv  per file: "file,row,name,states" for the
      matrix DendroPy reads, "file,tree,newick" for each tree (taxa by label,
      lengths as DendroPy prints them), "file,taxa,title|labels" for each
      taxon namespace.
"""
import os

import dendropy

OUT = "tests/data/exchange"


def dataset(tree_taxa_first):
    ds = dendropy.DataSet()
    matrix_taxa = dendropy.TaxonNamespace(label="matrix taxa")
    tree_taxa = dendropy.TaxonNamespace(label="tree taxa")
    for ns in ([tree_taxa, matrix_taxa] if tree_taxa_first else [matrix_taxa, tree_taxa]):
        ds.add_taxon_namespace(ns)
    rows = {"Homo sapiens": "0101", "Pan": "0111", "Gorilla": "1100", "Pongo": "1000", "Hylobates": "0000"}
    m = dendropy.StandardCharacterMatrix.from_dict(rows, taxon_namespace=matrix_taxa)
    m.label = "morphology"
    ds.add_char_matrix(m)
    t = dendropy.Tree.get(data="((Mus:0.30000000000000004,Rattus:0.1):0.25,(Cavia:1.5,Oryctolagus:2));",
                          schema="newick", taxon_namespace=tree_taxa)
    tl = ds.new_tree_list(taxon_namespace=tree_taxa, label="rodents")
    tl.append(t)
    return ds


lines = []
for name, first in (("nexus_linked_taxa.nex", False), ("nexus_linked_taxa_second.nex", True)):
    path = os.path.join(OUT, name)
    dataset(first).write(path=path, schema="nexus")
    back = dendropy.DataSet.get(path=path, schema="nexus")
    for ns in back.taxon_namespaces:
        lines.append("%s,taxa,%s|%s" % (name, ns.label, "|".join(t.label for t in ns)))
    for m in back.char_matrices:
        for taxon in m:
            lines.append("%s,row,%s,%s" % (name, taxon.label, "".join(str(s) for s in m[taxon])))
    for tl in back.tree_lists:
        for t in tl:
            lines.append("%s,tree,%s" % (name, t.as_string(schema="newick").strip()))

with open(os.path.join(OUT, "nexus_linked_taxa.dendropy.csv"), "w", encoding="utf-8", newline="\n") as f:
    f.write("# source: DendroPy %s; DataSet.get(schema='nexus'): file,taxa,title|labels; "
            "file,row,name,states; file,tree,newick\n" % dendropy.__version__)
    for line in lines:
        f.write(line + "\n")
