# Round trips of the exchange files through R's ape (the part of
# exchange_roundtrip.sh that R runs; see there). "write": files ape writes
# for the program to read, with what ape reads back from them; "read": what
# ape reads from the files the program wrote.
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(ape))
out <- "tests/data/exchange/roundtrip"
ver <- paste0("R ", getRversion(), ", ape ", packageVersion("ape"))
put <- function(file, call, lines) {
  con <- file(file.path(out, file), "w", encoding = "UTF-8")
  writeLines(c(paste0("# source: ", ver, "; ", call), lines), con)
  close(con)
}
seqs <- function(m) paste0(rownames(m), ",", apply(m, 1, paste, collapse = ""))

if (args[1] == "write") {
  # Interleaved PHYLIP (blanks every ten bases, later blocks without names)
  # and sequential PHYLIP of five sequences of 75 bases.
  set.seed(11)
  x <- matrix(sample(c("a", "c", "g", "t"), 5 * 75, TRUE), 5,
              dimnames = list(c("No305", "No1114", "Homo", "Pan_t", "Gorilla_g"), NULL))
  write.dna(as.DNAbin(x), file.path(out, "ape_interleaved.phy"), format = "interleaved")
  write.dna(as.DNAbin(x), file.path(out, "ape_sequential.phy"), format = "sequential")
  back <- as.character(read.dna(file.path(out, "ape_interleaved.phy"), format = "interleaved"))
  put("ape_phylip.csv", "read.dna(ape_interleaved.phy, format = 'interleaved'): name,sequence", seqs(back))

  # A tree with support values as inner-node labels, by write.nexus.
  set.seed(3)
  t <- rtree(5)
  t$node.label <- c("", "95", "60", "100")
  write.nexus(t, file = file.path(out, "ape_support.nex"))
  t$node.label <- NULL
  put("ape_support.csv", "set.seed(3); rtree(5), node labels '',95,60,100 written by write.nexus; write.tree without them",
      write.tree(t))

  # A table by write.table: the header has no field for the row names.
  df <- data.frame(len = c(5.1, 4.9, 6.25), width = c(3.5, 3, NA), row.names = c("s1", "s 2", "s3"))
  write.table(df, file.path(out, "r_writetable.txt"), sep = "\t", quote = FALSE)
  r <- read.table(file.path(out, "r_writetable.txt"), header = TRUE, sep = "\t")
  put("r_writetable.csv", "read.table(r_writetable.txt, header = TRUE, sep = '\\t'): row,column names then values",
      c(paste(c("", names(r)), collapse = ","),
        paste0(rownames(r), ",", apply(r, 1, function(v) paste(ifelse(is.na(v), "NA", format(v, trim = TRUE)), collapse = ",")))))

  # write.table's default quoting: names and words in double quotes, a TAB
  # or a line break inside kept in the field.
  q <- data.frame(name = c("Homo sapiens", "Pan\ttroglodytes", "two\nlines"), len = c(5.1, NA, 6.25),
                  row.names = c("s 1", "s\t2", "s3"))
  write.table(q, file.path(out, "r_quoted.txt"), sep = "\t")
  r <- read.table(file.path(out, "r_quoted.txt"), header = TRUE, sep = "\t")
  esc <- function(s) gsub("\n", "\\\\n", gsub("\t", "\\\\t", s))
  put("r_quoted.csv", "read.table(r_quoted.txt, header = TRUE, sep = '\\t'): row name|name|len, TAB as \\t, line break as \\n",
      c(paste(c("", names(r)), collapse = "|"),
        paste(esc(rownames(r)), esc(r$name), ifelse(is.na(r$len), "NA", format(r$len, trim = TRUE)), sep = "|")))

  # A tree without branch lengths, by write.nexus.
  t <- read.tree(text = "((Homo_sapiens,Pan),(Mus,Rattus_norvegicus));")
  write.nexus(t, file = file.path(out, "ape_nolengths.nex"))
  back <- read.nexus(file.path(out, "ape_nolengths.nex"))
  put("ape_nolengths.csv", "read.nexus(ape_nolengths.nex): edge lengths, write.tree",
      c(paste0("lengths,", if (is.null(back$edge.length)) "none" else "some"), paste0("newick,", write.tree(back))))
}

if (args[1] == "read") {
  tips <- function(tr) paste(tr$tip.label, collapse = "|")
  rootEdge <- function(tr) if (is.null(tr$root.edge)) "none" else format(tr$root.edge)
  # Trees: tip labels, root edge and write.tree (inner labels kept when there are any).
  for (f in c("orvo_treeonly", "orvo_cluster", "orvo_nj", "orvo_parsimony", "orvo_dna")) {
    tr <- read.nexus(file.path(out, paste0(f, ".nex")))
    if (inherits(tr, "phylo")) tr <- list(tr)
    lines <- unlist(lapply(tr, function(p) c(paste0("tips,", tips(p)), paste0("ntip,", Ntip(p)),
                                              paste0("rootedge,", rootEdge(p)), paste0("newick,", write.tree(p)))))
    put(paste0(f, ".ape_tree.csv"), paste0("read.nexus(", f, ".nex): tip labels, Ntip, root.edge, write.tree per tree"), lines)
  }
  # (Not the parsimony file, whose states have a blank after every fifth,
  # nor the continuous one: read.nexus.data refuses blanks between states,
  # which NEXUS allows; DendroPy and Biopython read them.)
  for (f in c("orvo_dna")) {
    d <- read.nexus.data(file.path(out, paste0(f, ".nex")))
    put(paste0(f, ".ape_data.csv"), paste0("read.nexus.data(", f, ".nex): name,states joined by '|'"),
        paste0(names(d), ",", sapply(d, paste, collapse = "|")))
  }
  # A tree read without lengths and one with some: NaN where a node has none.
  tr <- read.nexus(file.path(out, "orvo_nolengths.nex"))
  put("orvo_nolengths.ape_tree.csv", "read.nexus(orvo_nolengths.nex): edge lengths, write.tree per tree",
      unlist(lapply(tr, function(p) c(paste0("lengths,", if (is.null(p$edge.length)) "none" else "some"),
                                      paste0("newick,", write.tree(p))))))
  d <- read.nexus.data(file.path(out, "orvo_polymorphic.nex"))
  put("orvo_polymorphic.ape_data.csv", "read.nexus.data(orvo_polymorphic.nex): name,states joined by '|'",
      paste0(names(d), ",", sapply(d, paste, collapse = "|")))
  # The NEXUS cases on taxon names that exchange_roundtrip.py wrote, and
  # the program's files from them: trees (tips, root edge, write.tree) and
  # matrices, or the error ape stops with.
  attempt <- function(f, read) tryCatch(read(file.path(out, f)), error = function(e) paste0("refused,", class(e)[1]))
  treeLines <- function(tr) {
    if (is.character(tr)) return(tr)
    if (inherits(tr, "phylo")) tr <- list(tr)
    unlist(lapply(tr, function(p) c(paste0("tips,", tips(p)), paste0("rootedge,", rootEdge(p)),
                                    paste0("newick,", write.tree(p)))))
  }
  dataLines <- function(d) if (is.character(d)) d else paste0("row,", names(d), ",", sapply(d, paste, collapse = ""))
  lines <- c()
  for (f in c("nexus_translate_comments.nex", "nexus_two_trees_blocks.nex", "nexus_case_labels.nex",
              "nexus_unknown_leaf.nex", "orvo_case_labels.nex", "orvo_rootedge.nex"))
    lines <- c(lines, paste0(f, ",", treeLines(attempt(f, read.nexus))))
  for (f in c("nexus_case_labels.nex", "nexus_unknown_row.nex", "nexus_twice_taxlabels.nex", "orvo_dot.nex"))
    lines <- c(lines, paste0(f, ",", dataLines(attempt(f, read.nexus.data))))
  put("nexus_taxa.ape.csv", "read.nexus (tips, root.edge, write.tree per tree) and read.nexus.data (row,name,states), or refused,error class: file,...", lines)
  # Tables with blank lines and a header without rows, by read.csv.
  b <- read.csv(file.path(out, "blank_lines.csv"))
  h <- read.csv(file.path(out, "pandas_headeronly.csv"))
  put("blank_lines.r.csv", "read.csv(blank_lines.csv) names and rows, fields joined by |; read.csv(pandas_headeronly.csv) names, rows",
      c(paste(names(b), collapse = "|"), apply(b, 1, function(v) paste(trimws(v), collapse = "|")),
        paste(names(h), collapse = "|"), nrow(h)))
  fa <- read.FASTA(file.path(out, "orvo_dna.fas"))
  put("orvo_dna.ape_fasta.csv", "read.FASTA(orvo_dna.fas): name,sequence",
      paste0(names(fa), ",", sapply(as.character(fa), paste, collapse = "")))
}
