# Reference value of shareholder quorum subsampling: the pooled BCI sample
# (all plots), quorum 0.5, 10,000 trials of a plain R loop of the procedure
# (counts, f1, f2, u = 1 - f1/N, shifted frequencies, an urn drawn without
# replacement until the coverage reaches the quorum, the last taxon counted
# with probability p_i, S_SQS the geometric mean of the positive r_t times v/T).
#   Rscript tests/reference/sqs.R   (from the repository root)
data(BCI, package = "vegan")
set.seed(3)
x <- colSums(BCI); x <- as.numeric(x[x > 0])
q <- 0.5; Tr <- 10000
S <- length(x); N <- sum(x); f1 <- sum(x == 1); f2 <- sum(x == 2)
u <- 1 - f1 / N
p <- (x - (f1 + f2 / 2) / S) / N
urn <- rep(seq_len(S), x)
r <- numeric(Tr)
for (t in 1:Tr) {
  order <- sample.int(N)
  seen <- logical(S); C <- 0; rt <- 0; k <- 0
  while (q > C && k < N) {
    k <- k + 1; i <- urn[order[k]]
    if (!seen[i]) {
      C <- C + p[i]; seen[i] <- TRUE
      if (q > C) rt <- rt + 1 else if (runif(1) <= p[i]) rt <- rt + 1
    }
  }
  r[t] <- rt
}
v <- sum(r > 0)
sqs <- exp(mean(log(r[r > 0]))) * v / Tr
writeLines(c(sprintf("# pooled BCI, quorum 0.5, %d trials (R loop, set.seed(3)); %s; N,S,u,S_SQS", Tr, R.version.string),
             paste(N, S, formatC(u, digits = 17, format = "g"), formatC(sqs, digits = 17, format = "g"), sep = ",")),
           "tests/data/diversity/sqs.csv")
cat(N, S, u, sqs, "\n")
