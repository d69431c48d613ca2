# Timing of vegan's adonis2 for the two-way PERMANOVA beside
# build/bench/multivariate_bench --benchmark_filter=twowaypermanova, on the
# first 200 rows of the table that benchmark writes to
# /tmp/orvo_distperm_500x20.bin (Euclidean; factor A alternating 1, 2,
# factor B in blocks of 50 rows).
# Run by hand after the benchmark: Rscript tests/reference/bench_mvt2.R
# Needs the Debian packages r-base-core and r-cran-vegan.
suppressMessages(library(vegan))
x <- matrix(readBin("/tmp/orvo_distperm_500x20.bin", "double", 500 * 20), 500, 20, byrow = TRUE)[1:200, ]
f <- data.frame(A = factor((0:199) %% 2 + 1), B = factor((0:199) %/% 50 + 1))
d <- dist(x)
t <- system.time(adonis2(d ~ A * B, data = f, by = "terms", permutations = 9999))[["elapsed"]]
cat(sprintf("adonis2 200 rows, 9999 permutations: %.3f s\n", t))
