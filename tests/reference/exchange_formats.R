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

# The hand-derived NEXUS export of a 3 x 4 sheet, read back by R. ape 5.7's
# read.nexus.data stops at any blank inside a matrix row ("does not handle
# spaces in sequences"), and the export separates cells by blanks, so the
# matrix rows are split by scan() with NEXUS quoting; ape's read.nexus does
# not know the UTREE command, so it reads the file with "utree" as "tree".
l <- readLines(file.path(out, "nexus_export.nex"))
i <- grep("^  matrix", l)
j <- grep("^;", l)[1]
rows <- sapply((i + 1):(j - 1), function(k)
  paste(scan(text = l[k], what = "", quote = "'", quiet = TRUE), collapse = ","))
tf <- tempfile(fileext = ".nex")
writeLines(sub("^utree", "tree", l), tf)
tr <- read.nexus(tf)
con <- file(file.path(out, "nexus_export_read.csv"), "w")
writeLines(c(paste0("# source: ", ver, "; nexus_export.nex: matrix rows by scan(quote = \"'\") as name,cells...; ",
                    "last line write.tree(read.nexus()) with utree read as tree"),
             rows, write.tree(tr)), con)
close(con)

# Landmarks of shapes::gorf.dat (8 landmarks, 2 dimensions, 30 specimens) as TPS.
data(gorf.dat)
lines <- character(0)
for (s in seq_len(dim(gorf.dat)[3])) {
  lines <- c(lines, sprintf("LM=%d", dim(gorf.dat)[1]),
             sprintf("%.10g %.10g", gorf.dat[, 1, s], gorf.dat[, 2, s]),
             sprintf("ID=gorf%02d", s))
}
writeLines(lines, file.path(out, "gorf.tps"))
