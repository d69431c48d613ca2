# Reference values of the alpha diversity indices and their analytic
# intervals: a hand transcription in R of the formulas (Chao 1987 for Chao-1,
# Chiu et al. 2014 for iChao-1, Hutcheson's variance of H, Simpson's
# variance of D, Fisher's alpha by bisection on [0.0001, 1000]), with vegan's
# own functions for the indices it has. Also writes t(BCI) as a CSV, taxa in
# rows and plots in columns, and the bootstrap quantiles of S, D and H of BCI
# plot 1 over 99,999 multinomial replicates.
#   Rscript tests/reference/diversity.R   (from the repository root)
suppressMessages(library(vegan))
data(BCI)
out <- "tests/data/diversity"
tb <- t(as.matrix(BCI))
write.csv(data.frame(taxon = rownames(tb), tb, check.names = FALSE), file.path(out, "bci.csv"),
          row.names = FALSE, quote = FALSE)

fx <- function(a, N, S) a * log(1 + N / a) - S
bisect <- function(N, S) {
  x1 <- 1e-4; x2 <- 1000; f1 <- fx(x1, N, S); f2 <- fx(x2, N, S)
  if (f1 * f2 >= 0) return(NA)
  if (f1 < 0) { r <- x1; dx <- x2 - x1 } else { r <- x2; dx <- x1 - x2 }
  for (k in 1:100) { dx <- dx / 2; m <- r + dx; fm <- fx(m, N, S); if (fm < 0) r <- m
    if (abs(dx) < 5e-5 || fm == 0) break }
  r
}
lognorm <- function(S, d, V) { K <- exp(1.96 * sqrt(log(1 + V / d^2))); c(S + d / K, S + d * K) }

indices <- function(x, unb) {
  S <- length(x); N <- sum(x); n <- sum(trunc(x)); nmax <- max(trunc(x))
  F1 <- sum(x == 1); F2 <- sum(x == 2); F3 <- sum(x == 3); F4 <- sum(x == 4)
  A <- (N - 1) / N
  fk <- tabulate(trunc(x)[trunc(x) >= 1], nbins = nmax)
  rare <- x <= 10; Srare <- sum(rare); Nrare <- sum(trunc(x[rare])); Sab <- sum(!rare)
  sq <- if (N^2 - F1 * S == 0) NA else S + F1^2 * sum(x^2) / (N^2 - F1 * S)
  if (F1 > 0 && F2 > 0) {
    cc <- S + A * F1^2 / (2 * F2); r <- F1 / F2
    V <- F2 * (A / 2 * r^2 + A^2 * r^3 + A^2 / 4 * r^4)
    if (unb && F1 >= 2) {
      chao <- S + A * F1 * (F1 - 1) / (2 * (F2 + 1))
      V1 <- A * F1 * (F1 - 1) / (2 * (F2 + 1)) + A^2 * F1 * (2 * F1 - 1)^2 / (4 * (F2 + 1)^2) +
        A^2 * F1^2 * F2 * (F1 - 1)^2 / (4 * (F2 + 1)^4)
    } else { chao <- cc; V1 <- V }
    cl <- lognorm(S, chao - S, V1)
  } else if (F1 >= 2 && F2 == 0) {
    cc <- chao <- S + A * F1 * (F1 - 1) / 2
    V <- A * F1 * (F1 - 1) / 2 + A^2 * F1 * (2 * F1 - 1)^2 / 4 - A^2 * F1^4 / (4 * chao)
    cl <- lognorm(S, chao - S, V)
  } else {
    cc <- chao <- S; k <- seq_along(fk)
    P <- sum(fk * exp(-k)) / S
    V <- sum(fk * (exp(-k) - exp(-2 * k))) - sum(k * exp(-k) * fk)^2 / N
    cl <- c(max(S / (1 - P) - 1.96 * sqrt(V) / (1 - P), S), S / (1 - P) + 1.96 * sqrt(V) / (1 - P))
  }
  F4p <- if (F4 == 0) 1 else F4
  if (N == 1) { ich <- NA; il <- c(NA, NA) } else {
    xx <- F1 - ((N - 3) / (N - 1)) * F2 * F3 / (2 * F4p)
    ich <- if (xx > 0) cc + xx * ((N - 3) / N) * F3 / (4 * F4p) else cc
    il <- if (ich - S < 1e-100) c(-1, -1) else lognorm(S, ich - S, V)
  }
  G <- sum(sapply(1:min(10, nmax), function(i) i * (i - 1) * (if (i <= length(fk)) fk[i] else 0)))
  if (Nrare == 0) ace <- S else { C <- 1 - F1 / Nrare
    if (C == 0) ace <- chao else if (F1 == 0) ace <- Sab + Srare / C else if (Nrare == 1) ace <- chao else {
      g2 <- max(Srare * G / (C * Nrare * (Nrare - 1)) - 1, 0); ace <- Sab + Srare / C + F1 * g2 / C } }
  p <- x / N
  H <- -sum(p * log(p)); if (unb) H <- H + (S - 1) / (2 * N)
  vH <- (sum(p * log(p)^2) - sum(p * log(p))^2) / N + (S - 1) / (2 * N^2)
  D <- if (unb) { if (N == 1) NA else sum(x * (x - 1)) / (N * (N - 1)) } else sum(p^2)
  vD <- if (N == 1) NA else (4 * N * (N - 1) * (N - 2) * sum(p^3) + 2 * N * (N - 1) * sum(p^2) -
    2 * N * (N - 1) * (2 * N - 3) * sum(p^2)^2) / (N^2 * (N - 1)^2)
  br <- (lgamma(n + 1) - sum(lgamma(x + 1))) / N
  a <- bisect(N, S)
  vA <- a^3 * ((N + a)^2 * log((2 * N + a) / (N + a)) - a * N) / (S * N + S * a - N * a)^2
  c(S = S, n = n, N = N, nmax = nmax, D = D, Dlo = D - 1.96 * sqrt(vD), Dhi = D + 1.96 * sqrt(vD),
    H = H, varH = vH, Hlo = H - 1.96 * sqrt(vH), Hhi = H + 1.96 * sqrt(vH), brillouin = br,
    alpha = a, alphalo = a - 1.96 * sqrt(vA), alphahi = a + 1.96 * sqrt(vA),
    chao1 = chao, chao1lo = cl[1], chao1hi = cl[2], ichao1 = ich, ichao1lo = il[1], ichao1hi = il[2],
    ace = ace, squares = sq, berger = max(x) / N)
}

cases <- list(fib = c(1, 1, 2, 3, 5, 8), frac = c(0.4, 2.6), singles = rep(1, 6), single = 7,
              rare10 = c(10, 4, 1, 1, 2, 3), abund = c(10.5, 4, 1, 1, 2, 3),
              taxa50 = c(rep(1, 48), 2, 2), taxa51 = c(rep(1, 50), 2), onecase = c(1, 2, 2, 5, 9))
for (j in 1:5) cases[[paste0("bci", j)]] <- tb[tb[, j] > 0, j]
con <- file(file.path(out, "indices.csv"), "w")
writeLines(c(sprintf("# %s, vegan %s: tests/reference/diversity.R (hand transcription of the index formulas)",
                     R.version.string, packageVersion("vegan")),
             "# case,unbiased,name,value (NA: undefined)"), con)
for (nm in names(cases)) for (unb in c(TRUE, FALSE)) {
  v <- indices(cases[[nm]], unb)
  writeLines(sprintf("%s,%d,%s,%.17g", nm, as.integer(unb), names(v), v), con)
}
close(con)
x1 <- tb[tb[, 1] > 0, 1]
v <- c(H = diversity(x1), simpson = diversity(x1, "simpson"), simpson.unb = simpson.unb(x1),
       ace = estimateR(x1)[["S.ACE"]], chao1 = estimateR(x1)[["S.chao1"]], fisher = fisher.alpha(x1),
       J = diversity(x1) / log(length(x1)), invsimpson = diversity(x1, "invsimpson"))
con <- file(file.path(out, "vegan.csv"), "w")
writeLines(c(sprintf("# %s, vegan %s: vegan's own indices of t(BCI) column 1 (tests/reference/diversity.R)",
                     R.version.string, packageVersion("vegan")), "# name,value"), con)
writeLines(sprintf("%s,%.17g", names(v), v), con)
writeLines(sprintf("fisher52_51,%.17g", fisher.alpha(c(rep(1, 50), 2))), con)
# Bootstrap quantiles of S, D (unbiased) and H (with (S-1)/(2N)) of column 1.
set.seed(1)
N <- sum(x1); reps <- rmultinom(99999, N, x1 / N)
S <- colSums(reps > 0); D <- colSums(reps * (reps - 1)) / (N * (N - 1))
H <- apply(reps, 2, function(c) { p <- c[c > 0] / N; -sum(p * log(p)) }) + (S - 1) / (2 * N)
q <- rbind(S = quantile(S, c(0.025, 0.975)), D = quantile(D, c(0.025, 0.975)), H = quantile(H, c(0.025, 0.975)))
writeLines(sprintf("boot_%s,%.17g,%.17g", rownames(q), q[, 1], q[, 2]), con)
close(con)
