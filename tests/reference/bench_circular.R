# Timing of the one-sample circular computation's heavy parts in R, beside
# bench/geometry_bench.cpp (circularOneSample): the bootstrap of the mean
# direction (5000 replicates) and Rao's spacing test on the same 100,000 angles.
# Run by hand: Rscript tests/reference/bench_circular.R
suppressMessages(library(circular))
n <- 100000
i <- 1:n
x <- circular(40 + 60 * sin(1.3 * i) + 0.01 * i, units = "degrees", template = "none", modulo = "asis")
set.seed(1)
t <- system.time({
  b <- replicate(5000, mean.circular(sample(x, replace = TRUE)))
  r <- rao.spacing.test(x)
})[["elapsed"]]
cat(sprintf("bootstrap + rao.spacing.test %9.0f ms\n", 1000 * t))
