# The peer timing of bench/multivariate_bench.cpp for UMAP: the 1,000 x 5
# Poisson table, 15 neighbours, "Min dist" 0.2, 100 iterations, spectral
# start. uwot optimises a sparse neighbour graph by sampled steps, not the
# dense gradient of every pair, so the ratio only places the dense form.
# Run by hand after the benchmark program has written its table:
#   build/bench/multivariate_bench --benchmark_filter=umap
#   Rscript tests/reference/bench_umap.R
# Needs the Debian packages r-base-core and r-cran-uwot.

suppressMessages(library(uwot))
con <- file("/tmp/orvo_umap_1000x5.bin", "rb")
x <- matrix(readBin(con, "double", 1000 * 5, size = 8, endian = "little"), 1000, 5, byrow = TRUE)
close(con)
cat(R.version.string, ", uwot ", as.character(packageVersion("uwot")), "\n", sep = "")
for (threads in c(2, parallel::detectCores())) {
    set.seed(1)
    t <- system.time(u <- umap(x, n_neighbors = 15, min_dist = 0.2, n_epochs = 100, init = "spectral",
                               n_threads = threads, n_sgd_threads = threads))
    cat(sprintf("uwot::umap, %d threads: %.2f s\n", threads, t[["elapsed"]]))
}
