# Peer of bench/geometry_bench (quadratPermutation): the permutation test of
# Morisita's index with 9999 replicates spreading N = 100,000 over 50 quadrats.
# Run: Rscript tests/reference/bench_quadrat.R
n <- 50; N <- 100000
x <- rep(2000, n)
id <- function(v) n * (sum(v^2) - N) / (N^2 - N)
I0 <- id(x)
r <- replicate(9999, id(tabulate(sample.int(n, N, TRUE), n)))
cat((sum(abs(r - 1) > abs(I0 - 1)) + 1) / 10000, "\n")
