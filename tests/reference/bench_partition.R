# The peer timing of bench/partition_bench.cpp (built into
# multivariate_bench) on the tables it writes: stats::kmeans (Lloyd) from rows
# 1..10 of 100,000 x 10, cluster::pam of dist() of 2,000 x 10 in 10 clusters,
# class::knn.cv with k = 5 on 5,000 x 10 in 5 groups (distances included), and
# dbscan::dbscan(dist(x), 0.3, 5) on 10,000 x 2 (the matrix included).
#   build/bench/multivariate_bench --benchmark_filter='kmeans|pam|knn|dbscan'
#   Rscript tests/reference/bench_partition.R [kmeans] [pam] [knn] [dbscan]
suppressMessages({library(cluster); library(class); library(dbscan)})
readbin <- function(file, rows, cols) {
  con <- file(file, "rb"); on.exit(close(con))
  matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
}
which <- commandArgs(trailingOnly = TRUE)
if (length(which) == 0) which <- c("kmeans", "pam", "knn", "dbscan")
cat(R.version.string, "\n")
if ("kmeans" %in% which) {
x <- readbin("/tmp/orvo_kmeans_100000x10.bin", 100000, 10)
t <- system.time(km <- kmeans(x, x[1:10, ], algorithm = "Lloyd", iter.max = 1000000))
cat(sprintf("k-means 100,000 x 10, 10 clusters, Lloyd: %.1f ms (WGSS %.17g)\n", 1000 * t[["elapsed"]], km$tot.withinss))
}
if ("pam" %in% which) {
x <- readbin("/tmp/orvo_pam_2000x10.bin", 2000, 10)
t <- system.time(p <- pam(dist(x), 10))
cat(sprintf("PAM 2,000 x 10, 10 clusters: %.1f ms\n", 1000 * t[["elapsed"]]))
}
if ("knn" %in% which) {
x <- readbin("/tmp/orvo_knn_5000x11.bin", 5000, 11)
t <- system.time(cv <- knn.cv(x[-5000, 1:10], factor(x[-5000, 11]), k = 5))
cat(sprintf("kNN leave-one-out 5,000 x 10, K = 5: %.1f ms\n", 1000 * t[["elapsed"]]))
}
if ("dbscan" %in% which) {
x <- readbin("/tmp/orvo_dbscan_10000x2.bin", 10000, 2)
t <- system.time(db <- dbscan::dbscan(dist(x), 0.3, 5))
cat(sprintf("DBSCAN 10,000 x 2, eps 0.3, MinPts 5: %.1f ms (%d clusters)\n", 1000 * t[["elapsed"]], max(db$cluster)))
}
