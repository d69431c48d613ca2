# Mixture references: faithful$waiting, two normal components, by
# mixtools::normalmixEM (epsilon 1e-12, the better of several starts); two
# Poisson components on InsectSprays$count and two exponential components on
# a fixed two-rate sample, by an EM of the same model written here (run to
# |change of the log-likelihood| < 1e-13 from several starts, the best kept).
# Kernel log-likelihoods (without 1/sqrt(2 pi) and 1/x!) beside the full ones.
# Run: Rscript tests/reference/mixture_changepoint.R   (from the repository root)
suppressMessages(library(mixtools))
out <- file("tests/data/model/mixture.csv", "w")
writeLines(c("# kind 0 data (set, i, value); kind 1 fit (set, component, prob, mean, sd); kind 2 (set, loglik, kernel loglik)",
             "# set 1 faithful$waiting normal (mixtools::normalmixEM); 2 InsectSprays$count Poisson; 3 exponential sample",
             "# (c(rexp(60, 1), rexp(40, 1/40)) after set.seed(11), rounded to 4 decimals); 2 and 3 by an R EM",
             sprintf("# source: %s, mixtools %s (tests/reference/mixture_changepoint.R)", R.version.string,
                     packageVersion("mixtools")),
             "kind,a,b,c,d,e"), out)
row <- function(...) writeLines(paste(sprintf("%.17g", c(...)), collapse = ","), out)

w <- faithful$waiting
best <- NULL
for (s in 1:10) {
  set.seed(s)
  f <- normalmixEM(w, k = 2, epsilon = 1e-12, maxit = 100000)
  if (is.null(best) || f$loglik > best$loglik) best <- f
}
o <- order(best$mu)
for (i in seq_along(w)) row(0, 1, i, w[i], 0, 0)
for (k in 1:2) row(1, 1, k, best$lambda[o[k]], best$mu[o[k]], best$sigma[o[k]])
row(2, 1, best$loglik, best$loglik + length(w) * log(sqrt(2 * pi)), 0, 0)

em <- function(x, starts, dens, kern) {
  best <- list(ll = -Inf)
  for (st in starts) {
    p <- c(0.5, 0.5); mu <- st; old <- -Inf
    repeat {
      f <- sapply(1:2, function(k) p[k] * dens(x, mu[k]))
      s <- rowSums(f); ll <- sum(log(s))
      wk <- f / s
      p <- colMeans(wk); mu <- colSums(wk * x) / colSums(wk)
      if (abs(ll - old) < 1e-13) break
      old <- ll
    }
    if (ll > best$ll) best <- list(ll = ll, p = p, mu = mu, kern = sum(log(rowSums(sapply(1:2, function(k) p[k] * kern(x, mu[k]))))))
  }
  o <- order(best$mu)
  best$p <- best$p[o]; best$mu <- best$mu[o]
  best
}
cnt <- InsectSprays$count
b <- em(cnt, list(c(2, 10), c(1, 15), c(5, 20)), function(x, m) dpois(x, m), function(x, m) exp(-m) * m^x)
for (i in seq_along(cnt)) row(0, 2, i, cnt[i], 0, 0)
for (k in 1:2) row(1, 2, k, b$p[k], b$mu[k], 0)
row(2, 2, b$ll, b$kern, 0, 0)

set.seed(11)
e <- round(c(rexp(60, 1), rexp(40, 1 / 40)), 4)
b <- em(e, list(c(1, 20), c(3, 60), c(0.5, 30)), function(x, m) dexp(x, 1 / m), function(x, m) dexp(x, 1 / m))
for (i in seq_along(e)) row(0, 3, i, e[i], 0, 0)
for (k in 1:2) row(1, 3, k, b$p[k], b$mu[k], 0)
row(2, 3, b$ll, b$kern, 0, 0)
close(out)

# Spiral references: r = 2 e^(0.15 theta) (type 1) and r = 1 + 0.5 theta
# (type 2) over two turns, 40 points theta = (i - 1) 4 pi / 39, centred at
# (3, -1) and (0, 0), exact and with noise 0.03 (sin(7 i), cos(5 i)) added to
# x and y. For the noisy sets: the centre minimising the root-mean-square
# radial misfit (line fit of ln r or r on the unwrapped angle) by
# optim(method = "Nelder-Mead", reltol 1e-14) from the curvature start
# transcribed here, with a and b there.
unwrap <- function(p) { for (j in seq_along(p)[-1]) { while (p[j] - p[j - 1] < -pi) p[j] <- p[j] + 2 * pi
  while (p[j] - p[j - 1] > pi) p[j] <- p[j] - 2 * pi }; p }
misfit <- function(c, x, y, type) {
  r <- sqrt((x - c[1])^2 + (y - c[2])^2); th <- unwrap(atan2(y - c[2], x - c[1]))
  if (type == 1) { f <- lm.fit(cbind(1, th), log(r))$coefficients; a <- exp(f[1]); m <- a * exp(f[2] * th) }
  else { f <- lm.fit(cbind(1, th), r)$coefficients; a <- f[1]; m <- a + f[2] * th }
  list(rms = sqrt(mean((r - m)^2)), a = unname(a), b = unname(f[2]))
}
start <- function(x, y) {
  n <- length(x); L <- sqrt(diff(x)^2 + diff(y)^2); ph <- unwrap(atan2(diff(y), diff(x)))
  j <- 1:(n - 2); R <- L[j] * tan(pi / 2 - diff(ph))
  c(mean(x[j] + R * cos(ph[j] + pi / 2)), mean(y[j] + R * sin(ph[j] + pi / 2)))
}
out <- file("tests/data/model/spiral.csv", "w")
writeLines(c("# kind 0 points (set, i, x, y); kind 1 (set, type, cx, cy, noisy) with the optimum (a, b, x, y) of noisy sets",
             sprintf("# optim Nelder-Mead, %s (tests/reference/mixture_changepoint.R)", R.version.string),
             "kind,a,b,c,d,e,f,g,h,i"), out)
set <- 0
for (type in 1:2) for (cen in list(c(3, -1), c(0, 0))) for (noisy in 0:1) {
  set <- set + 1
  i <- 1:40; th <- (i - 1) * 4 * pi / 39
  r <- if (type == 1) 2 * exp(0.15 * th) else 1 + 0.5 * th
  x <- cen[1] + r * cos(th) + noisy * 0.03 * sin(7 * i); y <- cen[2] + r * sin(th) + noisy * 0.03 * cos(5 * i)
  for (k in i) writeLines(sprintf("0,%d,%d,%.17g,%.17g,0,0,0,0", set, k, x[k], y[k]), out)
  o <- optim(start(x, y), function(c) misfit(c, x, y, type)$rms, method = "Nelder-Mead",
             control = list(reltol = 1e-14, maxit = 100000))
  m <- misfit(o$par, x, y, type)
  writeLines(sprintf("1,%d,%d,%.17g,%.17g,%d,%.17g,%.17g,%.17g,%.17g", set, type, cen[1], cen[2], noisy,
                     m$a, m$b, o$par[1], o$par[2])[1], out)
}
close(out)

# Change points: Nile (1871-1970) with strucchange::breakpoints(Nile ~ 1)
# (the single break it selects by BIC).
suppressMessages(library(strucchange))
bp <- breakpoints(Nile ~ 1)
out <- file("tests/data/model/changepoint_nile.csv", "w")
writeLines(c("# Nile: kind 0 (i, flow); kind 1 (breakpoints(Nile ~ 1)$breakpoints, 0)",
             sprintf("# source: %s, strucchange %s (tests/reference/mixture_changepoint.R)", R.version.string,
                     packageVersion("strucchange")),
             "kind,a,b"), out)
writeLines(sprintf("0,%d,%.17g", seq_along(Nile), as.numeric(Nile)), out)
writeLines(sprintf("1,%d,0", bp$breakpoints), out)
close(out)
