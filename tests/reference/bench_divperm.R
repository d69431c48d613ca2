# The diversity permutation test in R, for the timing beside
# bench/diversity_bench (BM_PermutationTestBci): the eleven statistics of
# plots 1 and 2 of t(BCI) and of 9999 random tables from r2dtable, in a loop.
#   Rscript tests/reference/bench_divperm.R
data(BCI, package = "vegan")
set.seed(1)
source("tests/reference/divperm_stats.R")
tab <- cbind(as.numeric(BCI[1, ]), as.numeric(BCI[2, ]))
tab <- tab[rowSums(tab) > 0, ]
obs <- abs(stats(tab[, 1]) - stats(tab[, 2]))
k <- numeric(11)
for (t in r2dtable(9999, rowSums(tab), colSums(tab))) k <- k + (abs(stats(t[, 1]) - stats(t[, 2])) >= obs)
cat((k + 1) / 10000, "\n")
