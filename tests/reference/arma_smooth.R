# Reference values for the simple smoothers on Nile, written to
# tests/data/timeseries/smooth_r.csv.
# Run from the repository root: Rscript tests/reference/arma_smooth.R
library(zoo)
out <- "tests/data/timeseries/smooth_r.csv"
x <- as.numeric(Nile)
rows <- list()
for (B in c(3, 7, 25)) {
  rows[[length(rows) + 1]] <- data.frame(kind = "mean", B = B, i = seq_along(x),
                                         value = rollapply(x, B, mean, partial = TRUE))
  rows[[length(rows) + 1]] <- data.frame(kind = "median", B = B, i = seq_along(x),
                                         value = rollapply(x, B, median, partial = TRUE))
}
for (a in c(0.3, 0.8)) {
  rows[[length(rows) + 1]] <- data.frame(kind = "ar1", B = a, i = seq_along(x),
                                         value = as.numeric(stats::filter((1 - a) * x, a, method = "recursive",
                                                                          init = x[1])))
}
con <- file(out, "w")
writeLines(sprintf("# source: %s, zoo %s, datasets Nile", R.version.string, packageVersion("zoo")), con)
writeLines(paste("# call: rollapply(x, B, mean / median, partial = TRUE) (kind mean, median);",
                 "stats::filter((1 - a) * x, a, method = \"recursive\", init = x[1]) (kind ar1, B = a)"), con)
write.csv(do.call(rbind, rows), con, row.names = FALSE, quote = FALSE)
close(con)

# ARMA likelihoods and fits, written to tests/data/timeseries/arma_r.csv.
# Series: 1 lh, 2 LakeHuron, 3 sunspot.year, each minus its mean.
series <- list(as.numeric(lh), as.numeric(LakeHuron), as.numeric(sunspot.year))
series <- lapply(series, function(x) x - mean(x))
arows <- list()
add <- function(kind, set, p, q, k, value)
  arows[[length(arows) + 1]] <<- data.frame(kind = kind, set = set, p = p, q = q, k = k, value = value)
fixedModels <- list(list(c(1, 0, 0), c(0.5)), list(c(2, 0, 0), c(0.6, -0.2)), list(c(0, 0, 1), c(0.4)),
                    list(c(1, 0, 1), c(0.5, 0.3)))
for (s in 1:2) for (m in fixedModels) {
  f <- arima(series[[s]], order = m[[1]], include.mean = FALSE, method = "ML", fixed = m[[2]],
             transform.pars = FALSE)
  add("loglik", s, m[[1]][1], m[[1]][3], 0, f$loglik)
}
for (fit in list(c(2, 2, 0), c(2, 1, 1), c(3, 2, 0))) {
  f <- arima(series[[fit[1]]], order = c(fit[2], 0, fit[3]), include.mean = FALSE, method = "ML")
  add("loglik", fit[1], fit[2], fit[3], 1, f$loglik)
  for (k in seq_along(f$coef)) add("coef", fit[1], fit[2], fit[3], k, f$coef[[k]])
}
# Autocovariances of phi = (0.5, -0.3), theta = (0.4, 0.2) from 10,000 psi weights.
psi <- c(1, ARMAtoMA(ar = c(0.5, -0.3), ma = c(0.4, 0.2), lag.max = 9999))
for (k in 0:2) add("acf", 0, 2, 2, k, sum(psi[1:(10000 - k)] * psi[(1 + k):10000]))
# Intervention on Nile: AR(2) fitted to the first 28 values minus their mean,
# a step from 29 through the decay delta, both filtered by the AR polynomial
# (from observation 3 on the exact innovations are these plain ones); the
# decay with the smallest residual sum, its magnitude and standard error.
nile <- as.numeric(Nile)
nn <- length(nile)
m28 <- mean(nile[1:28])
phi <- arima(nile[1:28] - m28, order = c(2, 0, 0), include.mean = FALSE, method = "ML")$coef
arfilter <- function(v) as.numeric(stats::filter(v, c(1, -phi[1], -phi[2]), sides = 1))
ee <- arfilter(nile - m28)
s0 <- 29
best <- c(Inf, 0, 0, 0)
for (o in 0:1000) {
  d <- o / 1000
  ind <- as.numeric(stats::filter(c(rep(0, s0 - 1), rep(1, nn - s0 + 1)), d, method = "recursive"))
  ie <- arfilter(ind)
  idx <- s0:nn
  w <- sum(ee[idx] * ie[idx]) / sum(ie[idx]^2)
  rss <- sum((ee[idx] - w * ie[idx])^2)
  if (rss < best[1]) best <- c(rss, d, w, sqrt(rss / (nn - s0 - 2)) / sqrt(sum(ie[idx]^2)))
}
add("intervention", 1, 2, 0, 1, best[3])
add("intervention", 1, 2, 0, 2, best[4])
add("intervention", 1, 2, 0, 3, best[2])
con <- file("tests/data/timeseries/arma_r.csv", "w")
writeLines(sprintf("# source: %s, datasets lh, LakeHuron, sunspot.year (each minus its mean)", R.version.string),
           con)
writeLines(paste("# call: kind loglik k 0: arima(x, order, include.mean = FALSE, method = \"ML\", fixed, transform.pars",
                 "= FALSE) with AR(1) 0.5, AR(2) 0.6 -0.2, MA(1) 0.4, ARMA(1,1) 0.5 0.3; k 1 and kind coef: the free",
                 "ML fit; kind acf: sum psi_j psi_j+k of ARMAtoMA(c(0.5, -0.3), c(0.4, 0.2)); kind intervention (Nile,",
                 "first 28 values, step from 29): k 1 magnitude, 2 standard error, 3 decay; see arma_smooth.R"), con)
write.csv(do.call(rbind, arows), con, row.names = FALSE, quote = FALSE)
close(con)
