# The bootstrap of the alpha diversity indices in R, for the timing beside
# bench/diversity_bench: 9999 multinomial replicates of every plot of t(BCI)
# (rmultinom), and on each vegan's diversity (Shannon, Simpson),
# estimateR (Chao-1, ACE) and fisher.alpha, then the 2.5 % and 97.5 %
# quantiles of each series.
#   Rscript tests/reference/bench_diversity.R
suppressMessages(library(vegan))
data(BCI)
B <- 9999
set.seed(1)
res <- lapply(seq_len(nrow(BCI)), function(j) {
  x <- as.numeric(BCI[j, ]); x <- x[x > 0]; N <- sum(x)
  reps <- t(rmultinom(B, N, x / N))
  H <- diversity(reps); D <- diversity(reps, "simpson")
  est <- estimateR(reps)
  fa <- suppressWarnings(fisher.alpha(reps))
  sapply(list(H = H, D = D, chao = est["S.chao1", ], ace = est["S.ACE", ], alpha = fa),
         quantile, probs = c(0.025, 0.975), na.rm = TRUE)
})
cat(length(res), "plots\n")
