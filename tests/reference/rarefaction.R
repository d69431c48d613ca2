# Reference values of individual and sample rarefaction.
#  - rarefy.csv: vegan::rarefy(x, n, se = TRUE) of plots 1 to 50 of t(BCI) at
#    every n = 1..N (expected taxa and the conditional standard deviation).
#  - rarefy_hand.csv: a hand transcription of the rarefied exp(H), 1/D and the
#    unconditional standard deviation (expected frequency counts from
#    hypergeometric probabilities; Chao-1 term) for plots 1 to 5, every n.
#  - maotau.csv: vegan::specaccum(dune, method = "exact")$richness, and a hand
#    transcription of Mao's tau standard deviation (Colwell et al. 2004),
#    with the extrapolation, on t(dune).
#   Rscript tests/reference/rarefaction.R   (from the repository root)
suppressMessages(library(vegan))
data(BCI); data(dune)
out <- "tests/data/diversity"
stamp <- sprintf("vegan %s, %s", packageVersion("vegan"), R.version.string)
g <- function(x) formatC(x, digits = 17, format = "g")

con <- file(file.path(out, "rarefy.csv"), "w")
writeLines(c(paste("# vegan::rarefy(BCI[i, ], 1:N, se = TRUE) for every plot i of t(BCI);", stamp),
             "# plot,n,ES,se"), con)
for (i in 1:50) {
  x <- as.numeric(BCI[i, ]); N <- sum(x)
  r <- rarefy(x, 1:N, se = TRUE)
  write.table(data.frame(i, 1:N, g(r[1, ]), g(r[2, ])), con, sep = ",", quote = FALSE,
              row.names = FALSE, col.names = FALSE)
}
close(con)

hand <- function(x) {
  x <- x[x > 0]; N <- sum(x); S <- length(x)
  f <- tabulate(x, N); f1 <- f[1]; f2 <- if (N >= 2) f[2] else 0
  a <- if (f2 > 0) f1^2 / (2 * f2) else f1 * (f1 - 1) / (2 * (f2 + 1))
  t(sapply(1:N, function(n) {
    q <- ifelse(N - x < n, 0, exp(lchoose(N - x, n) - lchoose(N, n)))
    ES <- sum(1 - q)
    r <- 1:n
    E <- sapply(r, function(k) {
      ok <- x >= k & N - x >= n - k
      sum(exp(lchoose(x[ok], k) + lchoose(N - x[ok], n - k) - lchoose(N, n)))
    })
    H <- -sum(E * (r / n) * log(r / n)); D <- sum(E * (r / n)^2)
    U <- if (n == 1) 0 else sum((1 - (1 - n / N)^(1:N))^2 * f) - ES^2 / (S + a)
    if (U < 1e-6) U <- 0
    c(n, exp(H), 1 / D, sqrt(U))
  }))
}
con <- file(file.path(out, "rarefy_hand.csv"), "w")
writeLines(c(paste("# hand transcription: rarefied exp(H), 1/D, unconditional sd; plots 1-5 of t(BCI);", stamp),
             "# plot,n,expH,invD,sdopen"), con)
for (i in 1:5) {
  h <- hand(as.numeric(BCI[i, ]))
  write.table(data.frame(i, h[, 1], g(h[, 2]), g(h[, 3]), g(h[, 4])), con, sep = ",", quote = FALSE,
              row.names = FALSE, col.names = FALSE)
}
close(con)

# Mao's tau on t(dune): samples are the 20 sites.
inc <- dune > 0; H <- nrow(inc)
k <- colSums(inc); k <- k[k > 0]; Sobs <- length(k)
Q <- tabulate(k, H)
tau <- specaccum(dune, method = "exact")$richness
al <- function(j, h) ifelse(j + h > H, 0, exp(lchoose(H - h, j) - lchoose(H, j)))
Sest <- if (Q[2] > 0) Sobs + (H - 1) / H * Q[1]^2 / (2 * Q[2]) else Sobs + (H - 1) / H * Q[1] * (Q[1] - 1) / (2 * (Q[2] + 1))
sig <- sapply(1:H, function(h) { v <- sum((1 - al(1:H, h))^2 * Q) - tau[h]^2 / Sest; sqrt(max(v, 0)) })
Q0 <- Sest - Sobs
ext <- Sobs + Q0 * (1 - (1 - Q[1] / (Q[1] + H * Q0))^(1:(3 * H)))
con <- file(file.path(out, "maotau.csv"), "w")
writeLines(c(paste("# vegan::specaccum(dune, method = 'exact')$richness; hand sd and extrapolation;", stamp),
             "# h,tau,sigma (sigma NA beyond H)"), con)
write.table(data.frame(1:(4 * H), g(c(tau, ext)), c(g(sig), rep("NA", 3 * H))), con, sep = ",",
            quote = FALSE, row.names = FALSE, col.names = FALSE)
close(con)
# dune as a CSV, taxa in rows.
write.csv(data.frame(taxon = colnames(dune), t(as.matrix(dune)), check.names = FALSE),
          file.path(out, "dune.csv"), row.names = FALSE, quote = FALSE)
