# The diversity profiles' bootstrap in R, for the timing beside
# bench/diversity_bench (BM_ProfileBootstrapBci): for every plot of t(BCI),
# 2000 multinomial replicates of its individuals (rmultinom), vegan's Hill
# numbers of the 100 orders (renyi, hill = TRUE) and the 2.5 % and 97.5 %
# quantiles of each order.
#   Rscript tests/reference/bench_divprofile.R
suppressMessages(library(vegan))
data(BCI)
set.seed(1)
scales <- seq(0, 3.96, 0.04)
res <- lapply(seq_len(nrow(BCI)), function(j) {
  x <- as.numeric(BCI[j, ]); N <- sum(x)
  reps <- t(rmultinom(2000, N, x / N))
  h <- as.matrix(renyi(reps, scales = scales, hill = TRUE))
  apply(h, 2, quantile, probs = c(0.025, 0.975))
})
cat(length(res), "plots\n")
