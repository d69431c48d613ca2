# The peer timing of bench/multivariate_bench.cpp for non-metric MDS: the
# 500 x 30 Poisson table's Bray-Curtis dissimilarities, vegan::metaMDS with
# eleven starts and one MASS::isoMDS run, two dimensions.
# Run by hand after the benchmark program has written its table:
#   build/bench/multivariate_bench --benchmark_filter=nmds
#   Rscript tests/reference/bench_nmds.R
# Needs the Debian packages r-base-core, r-cran-mass and r-cran-vegan.

suppressMessages({library(vegan); library(MASS)})
con <- file("/tmp/orvo_nmds_500x30.bin", "rb")
x <- matrix(readBin(con, "double", 500 * 30, size = 8, endian = "little"), 500, 30, byrow = TRUE)
close(con)
d <- vegdist(x)
cat(R.version.string, ", vegan ", as.character(packageVersion("vegan")), "\n", sep = "")
set.seed(1)
t <- system.time(m <- metaMDS(d, k = 2, try = 11, trymax = 11, trace = 0))
cat(sprintf("metaMDS, 11 starts: %.2f s\n", t[["elapsed"]]))
t <- system.time(iso <- isoMDS(d, k = 2, trace = FALSE))
cat(sprintf("isoMDS: %.2f s\n", t[["elapsed"]]))
