# Taxonomic distinctness in R for the timing beside bench/diversity_bench
# (BM_Distinctness*): vegan::taxondive (analytic, no resampling) on dune with
# dune.taxon, and on a 500-species, 50-sample table with five nested levels
# (written once to tests/data/diversity/distinct500.csv with --write: the five
# label columns as numbers, then 50 sample columns of counts).
#   Rscript tests/reference/bench_distinct.R [--write]
suppressMessages(library(vegan))
data(dune); data(dune.taxon)
file <- "tests/data/diversity/distinct500.csv"
if ("--write" %in% commandArgs(TRUE)) {
  set.seed(11)
  g5 <- sample(1:3, 500, TRUE); g4 <- (g5 - 1) * 4 + sample(1:4, 500, TRUE)
  g3 <- (g4 - 1) * 5 + sample(1:5, 500, TRUE); g2 <- (g3 - 1) * 6 + sample(1:6, 500, TRUE)
  g1 <- (g2 - 1) * 8 + sample(1:8, 500, TRUE)
  counts <- matrix(rpois(500 * 50, rexp(500, 1 / 3)), 500, 50)
  write.table(cbind(g1, g2, g3, g4, g5, counts), file, sep = ",", row.names = FALSE, col.names = FALSE)
}
d <- as.matrix(read.csv(file, header = FALSE))
tax <- as.data.frame(lapply(as.data.frame(d[, 1:5]), factor))
comm <- t(d[, 6:55])
t1 <- taxondive(dune, taxa2dist(dune.taxon, varstep = FALSE))
t2 <- taxondive(comm, taxa2dist(tax, varstep = FALSE))
cat(mean(t1$D), mean(t2$D), "\n")
