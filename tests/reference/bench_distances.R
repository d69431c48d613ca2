# Times R on the matrix of the distance benchmark, for comparison with
# BM_euclidean2000x50 and BM_braycurtis2000x50 on the same machine:
#   (cd <dir> && <build>/bench/numlib_bench --benchmark_filter='euclid|bray')
#   Rscript tests/reference/bench_distances.R <dir>
# The benchmark writes numlib_bench_dist.bin, 2000 x 50 doubles column by column.
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) > 0) args[1] else "."
x <- matrix(readBin(file.path(dir, "numlib_bench_dist.bin"), "double", 2000 * 50, size = 8, endian = "little"),
            2000, 50)
time_of <- function(f, reps = 7) {
  t <- replicate(reps, system.time(f())[["elapsed"]])
  c(min = min(t), median = median(t))
}
cat(R.version.string, "; vegan", format(packageVersion("vegan")), "\n")
e <- time_of(function() dist(x))
b <- time_of(function() vegdist(x, "bray"))
cat(sprintf("dist(x):               min %.3f s, median %.3f s\n", e[["min"]], e[["median"]]))
cat(sprintf("vegdist(x, 'bray'):    min %.3f s, median %.3f s\n", b[["min"]], b[["median"]]))
