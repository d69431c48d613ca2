# Reference grids for the quantile routines and the studentized range:
# Student t, chi-square and normal quantiles over the whole range of p the
# program meets, ptukey above and below 120 degrees of freedom, and qbeta for
# small shape parameters near 1. Run by hand from the repository root:
#   Rscript tests/reference/quantiles_grid.R
# Needs the Debian package r-base-core. Writes tests/data/numlib/
# {qt_grid,qchisq_grid,qnorm_grid,ptukey_grid,qbeta_grid}.csv
#
# Each p above 0.5 is given to R through its complement 1 - p, which is exact
# in doubles there, so both sides see the same number. R's qt loses relative
# accuracy within about 1e-4 of the median (it goes through 1 - p); there the
# t quantile is taken from qbeta instead: for t > 0, P(0 < T < t) =
# I_y(1/2, df/2) / 2 with y = t^2 / (df + t^2). Where both are accurate the
# script checks that the two agree.

out <- "tests/data/numlib"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)
source("tests/reference/common.R")

# Probabilities below the median, their complements and the median's neighbours.
lower <- c(1e-12, 1e-10, 1e-8, 1e-6, 1e-5, 1e-4, 1e-3, 0.005, 0.01, 0.025, 0.05, 0.1, 0.2, 0.25, 0.3, 0.4,
           0.45, 0.49, 0.499, 0.4999999, 0.5 - 1e-10)
probs <- c(lower, 0.5, rev(1 - lower), 0.5 + 1e-12)

# Student t.
qt_beta <- function(p, df) {
  c <- abs(p - 0.5)  # exact for p in [0.25, 1]; the centre rows only
  y <- qbeta(2 * c, 0.5, df / 2)
  sign(p - 0.5) * sqrt(df * y / (1 - y))
}
qt_tail <- function(p, df) ifelse(p < 0.5, qt(p, df), -qt(1 - p, df))
g <- expand.grid(p = probs, df = c(1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 20, 30, 45, 60, 100, 120, 250, 1000, 1e4,
                                   1e5, 100001, 1e6, 1e9))
centre <- abs(g$p - 0.5) <= 0.25 & g$p != 0.5
t <- qt_tail(g$p, g$df)
t[centre] <- qt_beta(g$p[centre], g$df[centre])
both <- abs(g$p - 0.5) >= 0.01 & abs(g$p - 0.5) <= 0.25
stopifnot(max(abs(qt_tail(g$p, g$df)[both] / t[both] - 1)) < 1e-12)
write_table("qt_grid.csv", "qt(p, df) for |p - 0.5| > 0.25 (p > 0.5 as -qt(1 - p, df)), else from qbeta(2 |p - 0.5|, 1/2, df/2)",
            data.frame(df = g$df, p = g$p, t = t))

# Chi-square, upper tail p.
up <- c(1e-12, 1e-10, 1e-8, 1e-6, 1e-4, 1e-3, 0.01, 0.025, 0.05, 0.1, 0.2, 0.5)
pc <- c(up, rev(1 - up[-length(up)]))
g <- expand.grid(p = pc, df = c(0.1, 0.25, 0.5, 1, 1.5, 2, 3, 5, 7.5, 10, 29, 30, 31, 50, 100, 1000, 1e4, 1e5))
x <- ifelse(g$p <= 0.5, qchisq(g$p, g$df, lower.tail = FALSE), qchisq(1 - g$p, g$df))
back <- ifelse(g$p <= 0.5, pchisq(x, g$df, lower.tail = FALSE), pchisq(x, g$df))
stopifnot(max(abs(back / ifelse(g$p <= 0.5, g$p, 1 - g$p) - 1)) < 1e-10)
write_table("qchisq_grid.csv", "qchisq(p, df, lower.tail = FALSE) (p > 0.5 as qchisq(1 - p, df))",
            data.frame(df = g$df, p = g$p, x = x))

# Normal, from the smallest normal double to 1 - 1e-16.
ln <- c(2.2250738585072014e-308, 1e-300, 1e-200, 1e-100, 1e-50, 1e-20, 1e-12, 1e-8, 5e-6, 1e-6, 1e-4, 0.01, 0.1, 0.3,
        0.49, 0.4999999, 0.5 - 1e-12)
pn <- c(ln, 0.5, rev(1 - ln[ln > 1e-16]), 1 - 1e-16, 0.5 + 1e-15)
write_table("qnorm_grid.csv", "qnorm(p) (p > 0.5 as -qnorm(1 - p))",
            data.frame(p = pn, z = ifelse(pn < 0.5, qnorm(pn), -qnorm(1 - pn))))

# Studentized range of r means, one range, around and well above 120 degrees
# of freedom. R's ptukey is itself off by up to about 1e-4 at 2 degrees of
# freedom (q 8, 2 means: 0.970248 where the exact value from Student's t is
# 0.970143), so the reference p is the defining double integral by R's
# integrate: P(Q <= q) = int f(s) W(q s) ds with W(w) = int r dnorm(z)
# (pnorm(z) - pnorm(z - w))^(r - 1) dz and f the density of s = sqrt(chi2_v / v).
# ptukey's value is kept beside it.
range_w <- function(w, r) {
  f <- function(z) r * dnorm(z) * (pnorm(z) - pnorm(z - w))^(r - 1)
  integrate(f, -10, 0, rel.tol = 1e-12, abs.tol = 0, subdivisions = 1000L)$value +
    integrate(f, 0, 10, rel.tol = 1e-12, abs.tol = 0, subdivisions = 1000L)$value
}
range_p <- function(q, r, v) {
  fs <- function(s) exp(log(2) + (v / 2) * log(v / 2) - lgamma(v / 2) + (v - 1) * log(s) - v * s^2 / 2)
  g <- function(s) vapply(s, function(si) range_w(q * si, r) * fs(si), 0)
  integrate(g, max(0, 1 - 10 / sqrt(v)), 1, rel.tol = 1e-11, abs.tol = 0, subdivisions = 1000L)$value +
    integrate(g, 1, 1 + 10 / sqrt(v), rel.tol = 1e-11, abs.tol = 0, subdivisions = 1000L)$value
}
g <- expand.grid(q = c(1, 2, 3, 3.7, 4.5, 6, 8),
                 nmeans = c(2, 3, 4, 5, 10, 20),
                 df = c(1, 2, 3, 5, 10, 30, 120, 121, 150, 500, 1e4, 1e5))
p <- mapply(range_p, g$q, g$nmeans, g$df)
# Two means: Q / sqrt(2) is |t| with df degrees of freedom.
two <- g$nmeans == 2
stopifnot(max(abs(p[two] - (2 * pt(g$q[two] / sqrt(2), g$df[two]) - 1))) < 1e-10)
write_table("ptukey_grid.csv", "p = double integral of the range over the scale (integrate); ptukey(q, nmeans, df)",
            data.frame(q = g$q, nmeans = g$nmeans, df = g$df, p = p,
                       ptukey = ifelse(g$df >= 2, ptukey(g$q, g$nmeans, pmax(g$df, 2)), NA)))

# Beta quantiles with a small first shape parameter, up to y near 1.
g <- expand.grid(y = c(1e-10, 1e-4, 0.01, 0.3, 0.5, 0.9, 0.99, 0.9999, 0.9999995, 1 - 1e-10),
                 a = c(0.1, 0.5, 1), b = c(0.5, 1, 10, 1000))
write_table("qbeta_grid.csv", "qbeta(y, a, b)", data.frame(a = g$a, b = g$b, y = g$y, x = qbeta(g$y, g$a, g$b)))

# Upper tails of t on both sides of t = 1, far out and below 0.
g <- data.frame(t = c(0.3, 1, 2.3646242515927844, 10331.108244292485, 1e6, -1.5, 0.75),
                df = c(4, 2.5, 7, 3, 1, 30, 1e5))
write_table("pt_tail.csv", "pt(t, df, lower.tail = FALSE)", data.frame(g, upper = pt(g$t, g$df, lower.tail = FALSE)))
