# Timing of the multivariate allometry bootstrap in R, beside
# bench/model_bench.cpp on the same data: boot(R = 1999) over prcomp of the
# logs, PC1 divided by its mean, at M = 500 rows and N = 20 variables.
# Run by hand: Rscript tests/reference/bench_multreg.R
# Needs r-cran-boot.
suppressMessages(library(boot))
set.seed(1)
M <- 500; N <- 20
i <- 1:M
ls <- log(1 + i %% 37)
L <- sapply(1:N, function(j) ls + 0.1 * j * ls + 0.05 * sin(i * j))
stat <- function(d, k) { v <- prcomp(d[k, ])$rotation[, 1]; v / mean(v) }
t <- system.time(boot(L, stat, R = 1999))[["elapsed"]]
cat(sprintf("%-32s %9.0f ms\n", "allometry bootstrap (boot)", 1000 * t))
