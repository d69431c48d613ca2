# Reference values of the LOESS smoother from R's lowess.
# Run by hand from the repository root:
#   Rscript tests/reference/smoothing.R
# Writes tests/data/model/:
#   smoothing_data.csv      the selections (set, row, x, y; NA for an empty cell):
#                           1 faithful (eruptions, waiting), 2 airquality (Temp, Ozone),
#                           3 five points with a repeated x
#   smoothing_lowess_r.csv  per set and f: lowess(x, y, f, iter = 2, delta = 0) on the
#                           complete rows, the smoothed value at each x in ascending order
out <- "tests/data/model/"
header <- sprintf("# source: %s; lowess(x, y, f = f, iter = 2, delta = 0)\n", R.version.string)
num <- function(v) ifelse(is.na(v), "NA", trimws(formatC(v, digits = 17, format = "g")))

sets <- list(
  data.frame(x = faithful$eruptions, y = faithful$waiting),
  data.frame(x = airquality$Temp, y = airquality$Ozone),
  data.frame(x = c(3, 1, 2, 2, 5), y = c(4.5, 1, 2.5, 1.5, 3))
)
con <- file(paste0(out, "smoothing_data.csv"), "w")
cat(header, file = con)
cat("set,row,x,y\n", file = con)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  cat(paste(s, seq_len(nrow(d)), num(d$x), num(d$y), sep = ","), sep = "\n", file = con)
}
close(con)

cases <- list(c(1, 0.25), c(2, 0.5), c(1, 0.005), c(2, 1), c(2, 1.5), c(3, 0.2), c(3, 0.7))
con <- file(paste0(out, "smoothing_lowess_r.csv"), "w")
cat(header, file = con)
cat("set,f,i,x,ys\n", file = con)
for (cs in cases) {
  d <- sets[[cs[1]]]
  d <- d[complete.cases(d), ]
  l <- lowess(d$x, d$y, f = cs[2], iter = 2, delta = 0)
  cat(paste(cs[1], num(cs[2]), seq_along(l$x), num(l$x), num(l$y), sep = ","), sep = "\n", file = con)
}
close(con)

# Sums of sinusoids. x0 = min(x), R = max(x) - min(x); the basis of partial k is
# cos(2 pi (x - x0) / P_k) and/or sin(...).
#   sinusoid_data.csv   the pairs (set, x, y): 1 sunspot.year, 2 y near 1e9 (50 points),
#                       3 n = 2001 with one period as long as the range
#   sinusoid_lm_r.csv   per phase option (0 free, 1 cosines, 2 sines) on sunspot.year with
#                       periods 11 and 100: coef(lm(y ~ basis)), deviance, R^2 about the
#                       offset, the p of the F statistic with that total
#   sinusoid_search_r.csv per set and phase: the period of one partial found by an R
#                       transcription of the scan (1000 trials in equal steps of frequency,
#                       the best starting at +Inf) and the refinement (1000 steps between the
#                       neighbouring trials; the upper end R when its trial is not positive),
#                       strict improvement, sums from lm.fit
set.seed(1)
xs <- 1:50
big <- 1e9 + 1e8 * cos(2 * pi * (xs - 1) / 7) + rnorm(50, sd = 1e7)
x3 <- 0:2000
y3 <- cos(2 * pi * x3 / 2000) + 0.01 * sin(x3 * 1.7)
ssets <- list(
  data.frame(x = as.numeric(time(sunspot.year)), y = as.numeric(sunspot.year)),
  data.frame(x = xs, y = big),
  data.frame(x = x3, y = y3)
)
con <- file(paste0(out, "sinusoid_data.csv"), "w")
cat(sprintf("# source: %s\n", R.version.string), file = con)
cat("set,x,y\n", file = con)
for (s in seq_along(ssets)) {
  d <- ssets[[s]]
  cat(paste(s, num(d$x), num(d$y), sep = ","), sep = "\n", file = con)
}
close(con)

design <- function(x, pers, phase) {
  x0 <- min(x)
  cols <- list(rep(1, length(x)))
  for (P in pers) {
    a <- 2 * pi * (x - x0) / P
    if (phase != 2) cols[[length(cols) + 1]] <- cos(a)
    if (phase != 1) cols[[length(cols) + 1]] <- sin(a)
  }
  do.call(cbind, cols)
}

con <- file(paste0(out, "sinusoid_lm_r.csv"), "w")
cat(sprintf("# source: %s; lm(y ~ design - 1), periods 11 and 100\n", R.version.string), file = con)
cat("phase,chisq,r2,p,a1,a2,a3,a4,a5\n", file = con)
d <- ssets[[1]]
for (phase in 0:2) {
  X <- design(d$x, c(11, 100), phase)
  fit <- lm(d$y ~ X - 1)
  a <- unname(coef(fit))
  chisq <- deviance(fit)
  sst <- sum((d$y - a[1])^2)
  mma <- ncol(X); n <- nrow(X)
  F <- ((sst - chisq) / (mma - 1)) / (chisq / (n - mma))
  p <- pf(F, mma - 1, n - mma, lower.tail = FALSE)
  cat(paste(phase, num(chisq), num(1 - chisq / sst), num(p), paste(num(c(a, rep(NA, 5 - length(a)))), collapse = ","),
            sep = ","), "\n", file = con, sep = "")
}
close(con)

searchperiod <- function(x, y, phase) {
  n <- length(x); R <- max(x) - min(x)
  rss <- function(P) sum(lm.fit(design(x, P, phase), y)$residuals^2)
  best <- Inf; bp <- NA; lo <- NA; hi <- NA
  for (j in 0:999) {
    P <- R / ((n / 2 - 0.5) * j / 1000 + 1)
    s <- rss(P)
    if (s < best) {
      best <- s; bp <- P
      lo <- R / ((n / 2 - 0.5) * (j + 1) / 1000 + 1)
      den <- (n / 2 - 0.5) * (j - 1) / 1000 + 1
      hi <- if (den > 0) R / den else R
    }
  }
  for (l in 0:999) {
    P <- lo + (l / 1000) * (hi - lo)
    s <- rss(P)
    if (s < best) { best <- s; bp <- P }
  }
  c(bp, (hi - lo) / 1000)
}
con <- file(paste0(out, "sinusoid_search_r.csv"), "w")
cat(sprintf("# source: %s; R transcription of the period search, lm.fit sums\n", R.version.string), file = con)
cat("set,phase,period,step\n", file = con)
for (s in 1:3) for (phase in 0:2) {
  d <- ssets[[s]]
  r <- searchperiod(d$x, d$y, phase)
  cat(paste(s, phase, num(r[1]), num(r[2]), sep = ","), "\n", file = con, sep = "")
}
close(con)

# The smoothing spline's limits on a small weighted set:
#   spline_r.csv  kind 1: splinefun(x, y, method = "natural") at x[i] and at the
#                 midpoints; kind 2: fitted(lm(y ~ x, weights = 1/dy^2)) at x[i]
sx <- c(0.5, 1.3, 2, 2.8, 4, 5.1, 6, 7.4, 8, 9.5)
sy <- sin(sx) + 0.1 * sx
sdy <- c(0.1, 0.2, 0.15, 0.1, 0.3, 0.2, 0.1, 0.25, 0.2, 0.1)
f <- splinefun(sx, sy, method = "natural")
mids <- (sx[-1] + sx[-length(sx)]) / 2
w <- fitted(lm(sy ~ sx, weights = 1 / sdy^2))
con <- file(paste0(out, "spline_r.csv"), "w")
cat(sprintf("# source: %s; splinefun(method = \"natural\"), lm(weights = 1/dy^2)\n", R.version.string), file = con)
cat("# x, y, dy of the set are in the rows of kind 0\n", file = con)
cat("kind,x,value,dy\n", file = con)
cat(paste(0, num(sx), num(sy), num(sdy), sep = ","), sep = "\n", file = con)
cat(paste(1, num(c(sx, mids)), num(f(c(sx, mids))), "NA", sep = ","), sep = "\n", file = con)
cat(paste(2, num(sx), num(w), "NA", sep = ","), sep = "\n", file = con)
close(con)
