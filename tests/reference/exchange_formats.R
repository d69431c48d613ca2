# Fixtures of the exchange-format readers, written by independent programs.
# Run once from the repository root: Rscript tests/reference/exchange_formats.R
# Needs Debian r-cran-ape and r-cran-shapes. Writes into tests/data/exchange/.
suppressMessages({ library(ape); library(shapes) })
out <- "tests/data/exchange"
dir.create(out, showWarnings = FALSE, recursive = TRUE)
ver <- paste0("R ", getRversion(), ", ape ", packageVersion("ape"))

data(woodmouse)
m <- as.character(woodmouse)          # 15 x 965, lower case as R holds it
write.nexus.data(woodmouse, file = file.path(out, "woodmouse.nex"))   # interleaved
write.dna(woodmouse, file.path(out, "woodmouse.fas"), format = "fasta") # blocks of ten
# Strict sequential PHYLIP: the names do not fill 10 characters, so padded here.
phy <- c(sprintf("%d %d", nrow(m), ncol(m)),
         sprintf("%-10s%s", rownames(m), apply(m, 1, paste, collapse = "")))
writeLines(phy, file.path(out, "woodmouse.phy"))
con <- file(file.path(out, "woodmouse_matrix.csv"), "w")
writeLines(c(paste0("# source: ", ver, "; as.character(woodmouse), one row per taxon: name,states"),
             paste0(rownames(m), ",", apply(m, 1, paste, collapse = ""))), con)
close(con)

set.seed(1)
t <- rtree(6)
write.nexus(t, file = file.path(out, "rtree6.nex"))
write.nexus(unroot(t), file = file.path(out, "rtree6_unrooted.nex"))
set.seed(2)
t2 <- rtree(6, tip.label = sort(t$tip.label))
write.nexus(t, t2, file = file.path(out, "rtree_two.nex"))
con <- file(file.path(out, "rtree_newick.csv"), "w")
writeLines(c(paste0("# source: ", ver, "; set.seed(1); rtree(6) and set.seed(2); rtree(6, tip.label = sort(tip labels)); write.tree of each"),
             write.tree(t), write.tree(t2)), con)
close(con)

# The NEXUS export of a 5 x 8 sheet (written by the program's test from the
# sheet it builds: quoted names with blanks, brackets and Cyrillic, DNA states
# and one tree), read back by ape. nexus_export_read.csv holds, per taxon,
# name,states from read.nexus.data; then the tip labels of read.nexus joined
# by "|"; then its tree by write.tree with each tip replaced by its number in
# the file's TRANSLATE table. ape then writes what it read, for the program to
# read back: the tree by write.nexus, the matrix by write.nexus.data.
nx <- file.path(out, "nexus_export.nex")
dd <- read.nexus.data(nx)
tr <- read.nexus(nx)
l <- readLines(nx, encoding = "UTF-8")
tl <- l[(grep("^  translate", l) + 1):(grep("^  ;", l)[2] - 1)]
tl <- sub(",$", "", sub("^ +[0-9]+ ", "", tl))
tl <- gsub("''", "'", sub("^'(.*)'$", "\\1", tl))
numbered <- tr
numbered$tip.label <- as.character(match(tr$tip.label, tl))
con <- file(file.path(out, "nexus_export_read.csv"), "w", encoding = "UTF-8")
writeLines(c(paste0("# source: ", ver, "; nexus_export.nex: names(read.nexus.data()) and the states of each",
                    " as name,states; read.nexus()$tip.label joined by |; write.tree of read.nexus() with tips",
                    " numbered as in TRANSLATE"),
             paste0(names(dd), ",", sapply(dd, paste, collapse = "")),
             paste(tr$tip.label, collapse = "|"), write.tree(numbered)), con)
close(con)
write.nexus(tr, file = file.path(out, "nexus_export_ape_tree.nex"))
write.nexus.data(dd, file = file.path(out, "nexus_export_ape_data.nex"), format = "dna", interleaved = FALSE)

# Landmarks of shapes::gorf.dat (8 landmarks, 2 dimensions, 30 specimens) as TPS.
data(gorf.dat)
lines <- character(0)
for (s in seq_len(dim(gorf.dat)[3])) {
  lines <- c(lines, sprintf("LM=%d", dim(gorf.dat)[1]),
             sprintf("%.10g %.10g", gorf.dat[, 1, s], gorf.dat[, 2, s]),
             sprintf("ID=gorf%02d", s))
}
writeLines(lines, file.path(out, "gorf.tps"))
