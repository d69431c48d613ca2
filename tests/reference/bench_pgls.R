# Timing of the four lambda profiles of phylogenetic GLS transcribed in R
# (tests/reference/pgls_formulas.R: x, y and residual models with
# solve and determinant of V, the joint model with its 2n x 2n Kronecker
# matrix) at n = 200 over the 1001 grid values, beside
# build/bench/model_bench --benchmark_filter=PglsProfiles.
# Run by hand: Rscript tests/reference/bench_pgls.R
# Needs the Debian packages r-base-core and r-cran-ape.
suppressMessages(library(ape))
source("tests/reference/pgls_formulas.R")
set.seed(3)
n <- 200
tree <- rtree(n)
C <- vcv(tree)
x <- rTraitCont(tree)
y <- 0.8 * x + rTraitCont(tree)
t <- system.time(for (i in 1:1001) pgls_point(C, x, y, (i - 1) / 1000))[["elapsed"]]
cat(sprintf("PGLS profiles, n = 200, 1001 lambdas: %.3f s\n", t))
