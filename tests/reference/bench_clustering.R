# The peer timings of bench/clustering_timing.cpp, one case per process, on
# the tables it writes (`clustering_timing gen FILE ROWS COLS GROUPS SEED`):
#   Rscript tests/reference/bench_clustering.R dbscan FILE ROWS COLS EPS MINPTS
#       dbscan::dbscan on the coordinates (k-d tree), with kNNdist for the k-distance graph;
#       the settings compared (tests/reference/bench_dbscan.sh): eps 0.3 MinPts 4, and the
#       dense eps 1.2 MinPts 10 (about ten times the neighbours), on 2-D tables
#   Rscript tests/reference/bench_clustering.R upgma FILE ROWS COLS
#       fastcluster::hclust(dist(x), "average")
#   Rscript tests/reference/bench_clustering.R umap FILE ROWS COLS ITERATIONS
#       uwot::umap, 15 neighbours, min_dist 0.2, n_epochs ITERATIONS, spectral start, one thread
#   Rscript tests/reference/bench_clustering.R anosim|permanova FILE ROWS COLS GROUPS N
#       vegan::anosim or vegan::adonis2 (one factor) on vegdist(abs(x)) (Bray-Curtis), rows
#       labelled 1..GROUPS in turn, N permutations, one core; and, as anosim-pairs, ANOSIM with
#       the pairwise tests the Orvo run also makes
#   Rscript tests/reference/bench_clustering.R anosim2|permanova2 FILE ROWS COLS LA LB N [CORES]
#       vegan::anosim of each factor with the other as strata, or vegan::adonis2(d ~ A * B), on
#       vegdist(abs(x)); row i has A level 1 + (i - 1) %% LA and B level 1 + (i - 1) %/% LA %% LB;
#       N permutations on CORES cores (default 1)
#   Rscript tests/reference/bench_clustering.R silhouette FILE ROWS COLS GROUPS
#       cluster::silhouette of rows labelled 1..GROUPS in turn on dist(x)
#   Rscript tests/reference/bench_clustering.R mantel FILE ROWS COLS N [CORES]
#       vegan::mantel of dist() of the first half of the columns against the rest, N permutations
# Prints the seconds of the call alone; time the whole process for its peak memory.
args <- commandArgs(trailingOnly = TRUE)
what <- args[1]
rows <- as.integer(args[3]); cols <- as.integer(args[4])
con <- file(args[2], "rb")
x <- matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
close(con)
# Seconds of an expression to the microsecond (system.time counts whole
# milliseconds, too coarse for the DBSCAN runs of a few).
elapsed <- function(e) {
  t0 <- Sys.time()
  force(e)
  as.double(Sys.time()) - as.double(t0)
}
if (what == "dbscan") {
  suppressMessages(library(dbscan))
  eps <- as.numeric(args[5]); minPts <- as.integer(args[6])
  t <- elapsed({
    db <- dbscan::dbscan(x, eps, minPts)
    k <- sort(kNNdist(x, k = minPts - 2))
  })
  cat(sprintf("dbscan %d x %d: %.4f s, %d clusters, %d noise\n", rows, cols, t, max(db$cluster),
              sum(db$cluster == 0)))
} else if (what == "dbscan-only") {
  suppressMessages(library(dbscan))
  eps <- as.numeric(args[5]); minPts <- as.integer(args[6])
  t <- elapsed(db <- dbscan::dbscan(x, eps, minPts))
  cat(sprintf("dbscan alone %d x %d: %.4f s, %d clusters\n", rows, cols, t, max(db$cluster)))
} else if (what == "upgma") {
  suppressMessages(library(fastcluster))
  t <- system.time(h <- fastcluster::hclust(dist(x), "average"))
  cat(sprintf("upgma %d x %d: %.3f s, top %.17g\n", rows, cols, t[["elapsed"]], max(h$height)))
} else if (what == "umap") {
  suppressMessages(library(uwot))
  t <- system.time(y <- uwot::umap(x, n_neighbors = 15, min_dist = 0.2, n_epochs = as.integer(args[5]),
                                   init = "spectral", n_threads = 1, n_sgd_threads = 1))
  cat(sprintf("umap %d x %d: %.3f s\n", rows, cols, t[["elapsed"]]))
}
if (what %in% c("anosim", "anosim-pairs", "permanova")) {
  suppressMessages(library(vegan))
  g <- factor(1 + (seq_len(rows) - 1) %% as.integer(args[5]))
  N <- as.integer(args[6])
  set.seed(1)
  t <- system.time({
    d <- vegdist(abs(x))
    if (what == "permanova") {
      p <- adonis2(d ~ g, permutations = N, parallel = 1)[["Pr(>F)"]][1]
    } else {
      p <- anosim(d, g, permutations = N, parallel = 1)$signif
      if (what == "anosim-pairs")
        for (a in 2:nlevels(g)) for (b in 1:(a - 1)) {
          keep <- g %in% levels(g)[c(a, b)]
          anosim(vegdist(abs(x[keep, ])), droplevels(g[keep]), permutations = N, parallel = 1)
        }
    }
  })
  cat(sprintf("%s %d x %d: %.3f s, p %.4f\n", what, rows, cols, t[["elapsed"]], p))
}
if (what %in% c("anosim2", "permanova2")) {
  suppressMessages(library(vegan))
  la <- as.integer(args[5]); lb <- as.integer(args[6]); N <- as.integer(args[7])
  cores <- if (length(args) >= 8) as.integer(args[8]) else 1L
  i <- seq_len(rows) - 1
  A <- factor(1 + i %% la); B <- factor(1 + (i %/% la) %% lb)
  set.seed(1)
  t <- system.time({
    d <- vegdist(abs(x))
    if (what == "anosim2") {
      p <- c(anosim(d, A, permutations = N, strata = B, parallel = cores)$signif,
             anosim(d, B, permutations = N, strata = A, parallel = cores)$signif)
    } else {
      p <- adonis2(d ~ A * B, permutations = N, parallel = cores)[["Pr(>F)"]][1:3]
    }
  })
  cat(sprintf("%s %d x %d: %.3f s, p %s\n", what, rows, cols, t[["elapsed"]], paste(round(p, 4), collapse = " ")))
} else if (what == "silhouette") {
  suppressMessages(library(cluster))
  g <- 1 + (seq_len(rows) - 1) %% as.integer(args[5])
  t <- system.time(s <- silhouette(g, dist(x)))
  cat(sprintf("silhouette %d x %d: %.3f s, average %.6f\n", rows, cols, t[["elapsed"]], mean(s[, 3])))
} else if (what == "mantel") {
  suppressMessages(library(vegan))
  N <- as.integer(args[5])
  cores <- if (length(args) >= 6) as.integer(args[6]) else 1L
  h <- cols %/% 2
  set.seed(1)
  t <- system.time(m <- mantel(dist(x[, 1:h]), dist(x[, (h + 1):cols]), permutations = N, parallel = cores))
  cat(sprintf("mantel %d x %d: %.3f s, r %.6f, p %.4f\n", rows, cols, t[["elapsed"]], m$statistic, m$signif))
}
