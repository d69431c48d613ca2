# Reference values for the runs, Mann-Kendall, point-event and Markov tests;
# written to tests/data/timeseries/series_tests.csv (data and results) and
# mahonian.csv. Run: Rscript tests/reference/series_tests.R
library(tseries)
out <- "tests/data/timeseries"
rows <- list()
add <- function(case, key, index, value) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, key = key, index = index, value = value)
}
series <- list(nile = as.numeric(Nile), lh = as.numeric(lh), lakehuron = as.numeric(LakeHuron),
               nhtemp = as.numeric(nhtemp), coal = boot::coal$date)
# case 1..5: the data
for (k in seq_along(series)) add(k, "x", seq_along(series[[k]]), series[[k]])
# Runs test: about the mean (Nile, lh) and on differences (LakeHuron)
runs <- function(case, f) {
  r <- runs.test(f)
  add(case, "runsZ", 0, unname(r$statistic))
  add(case, "runsP", 0, r$p.value)
}
runs(1, factor(series$nile > mean(series$nile)))
runs(2, factor(series$lh > mean(series$lh)))
runs(3, factor(diff(series$lakehuron) > 0))
# Mann-Kendall: the normal approximation with continuity (nhtemp, LakeHuron, Nile)
for (k in c(4, 3, 1)) {
  x <- series[[k]]
  r <- cor.test(seq_along(x), x, method = "kendall", exact = FALSE, continuity = TRUE)
  add(k, "mkZ", 0, unname(r$statistic))
  add(k, "mkP", 0, r$p.value)
}
# Point events on the coal-mining disaster dates, transcribed
t <- sort(series$coal); n <- length(t); w <- diff(t)
tau <- mean(w)
M <- sum(1 - w[w < tau] / tau) / (n - 1)
EM <- exp(-1) - 0.189 / (n - 1); sM <- 0.2427 / sqrt(n - 1)
Z <- (M - EM) / sM
Tw <- t[n] - t[1] + tau
m <- mean(t - t[1] + tau / 2)
U <- (m - Tw / 2) / (Tw * sqrt(1 / (12 * n)))
for (v in list(c("tau", tau), c("M", M), c("EM", EM), c("sM", sM), c("Z", Z), c("T", Tw), c("U", U),
               c("pPoisson", 2 * pnorm(-abs(Z))), c("pTrend", 2 * pnorm(-abs(U)))))
  add(5, v[1], 0, as.numeric(v[2]))
res <- do.call(rbind, rows)
con <- file(file.path(out, "series_tests.csv"), "w")
writeLines(sprintf("# source: %s, tseries %s, boot %s; datasets Nile, lh, LakeHuron, nhtemp, boot::coal",
                   R.version.string, packageVersion("tseries"), packageVersion("boot")), con)
writeLines("# call: see tests/reference/series_tests.R (runs.test, cor.test kendall, point-event transcription)", con)
write.csv(format(res, digits = 17), con, row.names = FALSE, quote = FALSE)
close(con)

# Exact upper tails P(S >= s) of Kendall's S for n = 4..10 without ties,
# from the Mahonian numbers (permutations by inversions).
mahonian <- function(n) {
  f <- 1
  for (k in 2:n) {
    g <- rep(0, length(f) + k - 1)
    for (j in 0:(k - 1)) g[(1:length(f)) + j] <- g[(1:length(f)) + j] + f
    f <- g
  }
  f
}
con <- file(file.path(out, "mahonian.csv"), "w")
writeLines(sprintf("# source: %s; exact P(S >= s) for Kendall's S, n = 4..10, from Mahonian numbers", R.version.string), con)
writeLines("# call: see tests/reference/series_tests.R (S = n(n-1)/2 - 2 inversions)", con)
writeLines("n,s,p", con)
for (n in 4:10) {
  f <- mahonian(n); N <- n * (n - 1) / 2
  inv <- 0:N; S <- N - 2 * inv
  for (s in sort(unique(S[S >= 0]))) writeLines(sprintf("%d,%d,%.17g", n, s, sum(f[S >= s]) / sum(f)), con)
}
close(con)

# A Markov chain of three states in two columns, transcribed: observed counts,
# the ordinary expectations from the from-state totals, and the embedded
# chain's 30-step iteration of the diagonal.
set.seed(5)
cols <- list(sample(c(1.5, 2, 7), 40, replace = TRUE), sample(c(1.5, 2, 7), 30, replace = TRUE))
states <- sort(unique(unlist(cols))); k <- length(states)
obs <- matrix(0, k, k)
for (x in cols) { s <- match(x, states); for (i in seq_len(length(s) - 1)) obs[s[i], s[i + 1]] <- obs[s[i], s[i + 1]] + 1 }
rt <- rowSums(obs); gt <- sum(obs)
expprob <- matrix(rt / gt, k, k, byrow = TRUE); expfreq <- expprob * rt
chi <- sum((obs - expfreq)^2 / expfreq); nu <- (k - 1)^2
E <- obs; diag(E) <- 1000
for (it in 1:30) { a <- rowSums(E); s <- sum(a); diag(E) <- s * (a / s)^2 }
P <- outer(a / s, a / s); diag(P) <- 0
efreq <- P * s; eprob <- P / rowSums(P)
off <- row(obs) != col(obs)
echi <- sum(((obs - efreq)^2 / efreq)[off]); enu <- (k - 1)^2 - k
m <- list()
put <- function(key, M) for (i in 1:k) for (j in 1:k) m[[length(m) + 1]] <<- data.frame(key = key, i = i, j = j, value = M[i, j])
put("obsfreq", obs); put("expfreq", expfreq); put("expprob", expprob); put("eexpfreq", efreq); put("eexpprob", eprob)
m[[length(m) + 1]] <- data.frame(key = c("chi2", "p", "echi2", "ep"), i = 0, j = 0,
                                 value = c(chi, pchisq(chi, nu, lower.tail = FALSE), echi, pchisq(echi, enu, lower.tail = FALSE)))
for (c in 1:2) m[[length(m) + 1]] <- data.frame(key = "data", i = c, j = seq_along(cols[[c]]), value = cols[[c]])
con <- file(file.path(out, "markov_r.csv"), "w")
writeLines(sprintf("# source: %s; a three-state chain in two columns (set.seed(5))", R.version.string), con)
writeLines("# call: see tests/reference/series_tests.R (counts, expectations, 30-step embedded iteration, pchisq)", con)
write.csv(format(do.call(rbind, m), digits = 17), con, row.names = FALSE, quote = FALSE)
close(con)
