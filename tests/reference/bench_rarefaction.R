# "Step by one" rarefaction in R, for the timing beside bench/diversity_bench
# (BM_RarefactionStepByOneLargestBci): vegan's rarefy with standard errors at
# every n of the plot of t(BCI) with the largest total.
#   Rscript tests/reference/bench_rarefaction.R
suppressMessages(library(vegan))
data(BCI)
x <- as.numeric(BCI[which.max(rowSums(BCI)), ])
r <- rarefy(x, 1:sum(x), se = TRUE)
cat(ncol(r), "points\n")
