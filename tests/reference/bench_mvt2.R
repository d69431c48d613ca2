# Timings of the peers of the two-way PERMANOVA, the Mantel test and the
# indicator species, beside
#   build/bench/multivariate_bench --benchmark_filter='twowaypermanova|mantel|indval'
# on the tables that benchmark writes:
# - adonis2(by = "terms"), 9999 permutations, on the first 200 rows of
#   /tmp/orvo_distperm_500x20.bin (Euclidean; factor A alternating 1, 2,
#   factor B in blocks of 50 rows);
# - mantel(dist(x[, 1:10]), dist(x[, 11:13]), permutations = 9999) on
#   /tmp/orvo_mantel_500x13.bin;
# - labdsv::indval(x, groups, numitr = 9999) on /tmp/orvo_indval_500x200.bin,
#   groups of 100 rows in order.
# Run by hand after the benchmark: Rscript tests/reference/bench_mvt2.R
# Needs the Debian packages r-base-core, r-cran-vegan and r-cran-labdsv.
suppressMessages({library(vegan); library(labdsv)})
x <- matrix(readBin("/tmp/orvo_distperm_500x20.bin", "double", 500 * 20), 500, 20, byrow = TRUE)[1:200, ]
f <- data.frame(A = factor((0:199) %% 2 + 1), B = factor((0:199) %/% 50 + 1))
d <- dist(x)
t <- system.time(adonis2(d ~ A * B, data = f, by = "terms", permutations = 9999))[["elapsed"]]
cat(sprintf("adonis2 200 rows, 9999 permutations: %.3f s\n", t))
m <- matrix(readBin("/tmp/orvo_mantel_500x13.bin", "double", 500 * 13), 500, 13, byrow = TRUE)
d1 <- dist(m[, 1:10]); d2 <- dist(m[, 11:13])
t <- system.time(mantel(d1, d2, permutations = 9999))[["elapsed"]]
cat(sprintf("mantel 500 objects, 9999 permutations: %.3f s\n", t))
v <- matrix(readBin("/tmp/orvo_indval_500x200.bin", "double", 500 * 200), 500, 200, byrow = TRUE)
g <- rep(1:5, each = 100)
t <- system.time(indval(as.data.frame(v), g, numitr = 9999))[["elapsed"]]
cat(sprintf("indval 500 x 200, 5 groups, 9999 permutations: %.3f s\n", t))
