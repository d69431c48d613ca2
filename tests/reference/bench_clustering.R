# The peer timings of bench/clustering_timing.cpp, one case per process, on
# the tables it writes (`clustering_timing gen FILE ROWS COLS GROUPS SEED`):
#   Rscript tests/reference/bench_clustering.R dbscan FILE ROWS COLS EPS MINPTS
#       dbscan::dbscan on the coordinates (k-d tree), with kNNdist for the k-distance graph
#   Rscript tests/reference/bench_clustering.R upgma FILE ROWS COLS
#       fastcluster::hclust(dist(x), "average")
#   Rscript tests/reference/bench_clustering.R umap FILE ROWS COLS ITERATIONS
#       uwot::umap, 15 neighbours, min_dist 0.2, n_epochs ITERATIONS, one thread
# Prints the seconds of the call alone; time the whole process for its peak memory.
args <- commandArgs(trailingOnly = TRUE)
what <- args[1]
rows <- as.integer(args[3]); cols <- as.integer(args[4])
con <- file(args[2], "rb")
x <- matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
close(con)
if (what == "dbscan") {
  suppressMessages(library(dbscan))
  eps <- as.numeric(args[5]); minPts <- as.integer(args[6])
  t <- system.time({
    db <- dbscan::dbscan(x, eps, minPts)
    k <- sort(kNNdist(x, k = minPts - 2))
  })
  cat(sprintf("dbscan %d x %d: %.3f s, %d clusters, %d noise\n", rows, cols, t[["elapsed"]], max(db$cluster),
              sum(db$cluster == 0)))
} else if (what == "dbscan-only") {
  suppressMessages(library(dbscan))
  eps <- as.numeric(args[5]); minPts <- as.integer(args[6])
  t <- system.time(db <- dbscan::dbscan(x, eps, minPts))
  cat(sprintf("dbscan alone %d x %d: %.3f s, %d clusters\n", rows, cols, t[["elapsed"]], max(db$cluster)))
} else if (what == "upgma") {
  suppressMessages(library(fastcluster))
  t <- system.time(h <- fastcluster::hclust(dist(x), "average"))
  cat(sprintf("upgma %d x %d: %.3f s, top %.17g\n", rows, cols, t[["elapsed"]], max(h$height)))
} else if (what == "umap") {
  suppressMessages(library(uwot))
  t <- system.time(y <- uwot::umap(x, n_neighbors = 15, min_dist = 0.2, n_epochs = as.integer(args[5]),
                                   n_threads = 1, n_sgd_threads = 1))
  cat(sprintf("umap %d x %d: %.3f s\n", rows, cols, t[["elapsed"]]))
}
