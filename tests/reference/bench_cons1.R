# The peer timing of the constrained ordination cases of
# bench/constrained_bench.cpp (built into multivariate_bench), on the table it
# writes:
#   build/bench/multivariate_bench --benchmark_filter='cca|rda'
#   Rscript tests/reference/bench_cons1.R
# Needs the Debian packages r-base-core and r-cran-vegan.

suppressMessages(library(vegan))
con <- file("/tmp/orvo_cons_300x210.bin", "rb")
a <- matrix(readBin(con, "double", 300 * 210, size = 8, endian = "little"), 300, 210, byrow = TRUE)
close(con)
env <- as.data.frame(a[, 1:10]); colnames(env) <- paste0("E", 1:10)
spe <- a[, 11:210]
cat(R.version.string, ", vegan ", format(packageVersion("vegan")), "\n", sep = "")
set.seed(1)
t <- system.time({ v <- cca(spe ~ ., env); av <- anova.cca(v, permutations = 999, by = "axis") })
cat(sprintf("cca 300 x 200, 10 variables, anova.cca(999, by = 'axis'): %.1f ms\n", 1000 * t[["elapsed"]]))
set.seed(1)
t <- system.time({ r <- rda(log1p(spe) ~ ., env); ar <- anova.cca(r, permutations = 999) })
cat(sprintf("rda 300 x 200, 10 variables, anova.cca(999): %.1f ms\n", 1000 * t[["elapsed"]]))
