# The peer timing of the principal coordinates, ISOMAP and dispersion cases
# of bench/multivariate_bench.cpp, on the matrices it writes:
#   build/bench/multivariate_bench --benchmark_filter='pcoa|isomap|permdisp'
#   Rscript tests/reference/bench_pco.R
# Needs the Debian packages r-base-core and r-cran-vegan.

suppressMessages(library(vegan))
readmatrix <- function(file, rows, cols) {
  con <- file(file, "rb")
  on.exit(close(con))
  matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
}
x <- readmatrix("/tmp/orvo_pco_2000x10.bin", 2000, 10)
y <- readmatrix("/tmp/orvo_permdisp_500x10.bin", 500, 10)
cat(R.version.string, ", vegan ", format(packageVersion("vegan")), "\n", sep = "")
t <- system.time(for (k in 1:3) p <- cmdscale(dist(x), k = 10, eig = TRUE))
cat(sprintf("cmdscale 2,000 x 10: %.1f ms\n", 1000 * t[["elapsed"]] / 3))
t <- system.time(iso <- isomap(dist(x), k = 2000 %/% 10 + 1, ndim = 2))
cat(sprintf("isomap 2,000 x 10, k = 201: %.1f ms\n", 1000 * t[["elapsed"]]))
g <- factor(rep(1:5, each = 100))
set.seed(1)
t <- system.time(pt <- permutest(betadisper(dist(y), g, type = "centroid", bias.adjust = FALSE),
                                 pairwise = TRUE, permutations = 9999))
cat(sprintf("permutest(betadisper) 500 x 10, 5 groups, 9999: %.1f ms\n", 1000 * t[["elapsed"]]))
