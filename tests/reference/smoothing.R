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

# The leave-one-out choice of the smoothing factor, transcribed: for
# SF = 0.025 m (m = 0..400) every interior point i = 2..n-1 is left out, the
# rest smoothed with S = SF^2 (n - 1) (the weighted cubic smoothing spline by
# the secant search on p, at most 200 rounds, stopping within 1 % of S), and
# the squared errors at x_i summed; a stalled search (or, with "monotone", a
# fit that is not monotone) makes the candidate invalid; the first of the
# smallest root errors wins, -1 when none is valid.
# Writes smoothing_cv_r.csv: kind 0 data (set, i, x, y, s); kind 1 (set,
# monotone, chosen factor); kind 2 (set, m, root error or -1) every 10th m.
setupq <- function(x, dx, y, n) {
  v <- matrix(0, n, 7); qty <- numeric(n)
  v[1, 4] <- x[2] - x[1]
  for (i in 2:(n - 1)) {
    v[i, 4] <- x[i + 1] - x[i]
    v[i, 1] <- dx[i - 1] / v[i - 1, 4]
    v[i, 2] <- -dx[i] / v[i, 4] - dx[i] / v[i - 1, 4]
    v[i, 3] <- dx[i + 1] / v[i, 4]
  }
  v[n, 1] <- 0
  for (i in 2:(n - 1)) v[i, 5] <- v[i, 1]^2 + v[i, 2]^2 + v[i, 3]^2
  if (n >= 4) for (i in 3:(n - 1)) v[i - 1, 6] <- v[i - 1, 2] * v[i, 1] + v[i - 1, 3] * v[i, 2]
  v[n - 1, 6] <- 0
  if (n >= 5) for (i in 4:(n - 1)) v[i - 2, 7] <- v[i - 2, 3] * v[i, 1]
  if (n >= 3) v[n - 2, 7] <- 0
  v[n - 1, 7] <- 0
  prev <- (y[2] - y[1]) / v[1, 4]
  for (i in 2:(n - 1)) { d <- (y[i + 1] - y[i]) / v[i, 4]; qty[i] <- d - prev; prev <- d }
  list(v = v, qty = qty)
}
chol1d <- function(p, v, qty, n) {
  six1mp <- 6 * (1 - p); twop <- 2 * p; u <- numeric(n + 2); qu <- numeric(n)
  for (i in 2:(n - 1)) {
    v[i, 1] <- six1mp * v[i, 5] + twop * (v[i - 1, 4] + v[i, 4])
    v[i, 2] <- six1mp * v[i, 6] + p * v[i, 4]
    v[i, 3] <- six1mp * v[i, 7]
  }
  if (n - 2 < 2) {
    u[1] <- 0; u[2] <- qty[2] / v[2, 1]; u[3] <- 0
  } else {
    for (i in 2:(n - 2)) {
      r <- v[i, 2] / v[i, 1]
      v[i + 1, 1] <- v[i + 1, 1] - r * v[i, 2]; v[i + 1, 2] <- v[i + 1, 2] - r * v[i, 3]; v[i, 2] <- r
      r <- v[i, 3] / v[i, 1]
      v[i + 2, 1] <- v[i + 2, 1] - r * v[i, 3]; v[i, 3] <- r
    }
    u[1] <- 0; v[1, 3] <- 0; u[2] <- qty[2]
    for (i in 2:(n - 2)) u[i + 1] <- qty[i + 1] - v[i, 2] * u[i] - (if (i > 1) v[i - 1, 3] * u[i - 1] else 0)
    u[n] <- 0; u[n - 1] <- u[n - 1] / v[n - 1, 1]
    for (i in (n - 2):2) u[i] <- u[i] / v[i, 1] - u[i + 1] * v[i, 2] - u[i + 2] * v[i, 3]
  }
  prev <- 0
  for (i in 2:n) { qu[i] <- (u[i] - u[i - 1]) / v[i - 1, 4]; qu[i - 1] <- qu[i] - prev; prev <- qu[i] }
  qu[n] <- -qu[n]
  list(u = u[1:n], qu = qu, v = v)
}
smoothspl <- function(x, y, dy, n, s) {
  st <- setupq(x, dy, y, n); v <- st$v; qty <- st$qty
  ws <- function(qu) 36 * sum((qu * dy)^2)
  err <- 0; p <- 1; six1mp <- 0
  if (s <= 0) { ch <- chol1d(1, v, qty, n) } else {
    ch <- chol1d(0, v, qty, n); sfq <- ws(ch$qu)
    if (sfq <= s) { p <- 0; six1mp <- 6 } else {
      u <- ch$u; utru <- sum(v[1:(n - 1), 4] * (u[1:(n - 1)] * (u[1:(n - 1)] + u[2:n]) + u[2:n]^2))
      ooss <- 1 / sqrt(s); oosf <- 1 / sqrt(sfq)
      q <- -(oosf - ooss) * sfq / (6 * utru * oosf); prevq <- 0; prevsf <- oosf
      round <- 1
      repeat {
        ch <- chol1d(q / (1 + q), v, qty, n)
        sfq <- ws(ch$qu) / (1 + q)^2
        if (abs(sfq - s) <= 0.01 * s) { p <- q / (1 + q); six1mp <- 6 / (1 + q); break }
        oosf <- 1 / sqrt(sfq)
        if (oosf == prevsf || round >= 200 || !is.finite(oosf)) return(list(err = 1))
        change <- (q - prevq) / (oosf - prevsf) * (oosf - ooss)
        prevq <- q; q <- q - change; prevsf <- oosf; round <- round + 1
      }
    }
  }
  a1 <- y - six1mp * dy^2 * ch$qu; a3 <- 6 * p * ch$u; h <- diff(x)
  a4 <- diff(a3) / h
  a2 <- diff(a1) / h - (a3[-n] + a4 / 3 * h) / 2 * h
  list(err = 0, c1 = a1[-n], c2 = a2, c3 = a3[-n], c4 = a4)
}
ppval <- function(f, brk, x) {
  l <- length(f$c1); i <- max(1, min(l, findInterval(x, brk[1:l])))
  h <- x - brk[i]; f$c1[i] + h * (f$c2[i] + h * (f$c3[i] / 2 + h * f$c4[i] / 6))
}
monotonepp <- function(f, brk) {
  l <- length(f$c1); b <- f$c2; c <- f$c3; d <- f$c4
  if (b[1] != 0 && l >= 2) for (i in 2:l) if ((b[1] > 0 && b[i] < 0) || (b[1] < 0 && b[i] > 0)) return(FALSE)
  for (i in 1:l) {
    w <- brk[i + 1] - brk[i]; inside <- function(t) t >= 0 && t < w
    if (d[i] != 0) { e <- c[i]^2 - 2 * b[i] * d[i]
      if (e >= 0 && (inside((-c[i] - sqrt(e)) / d[i]) || inside((-c[i] + sqrt(e)) / d[i]))) return(FALSE)
    } else if (c[i] != 0 && inside(-b[i] / c[i])) return(FALSE)
  }
  TRUE
}
cverrors <- function(x, y, dy, mono) {
  n <- length(x)
  sapply(0:400, function(m) {
    sf <- 0.025 * m; e <- 0
    for (i in 2:(n - 1)) {
      f <- smoothspl(x[-i], y[-i], dy[-i], n - 1, sf^2 * (n - 1))
      if (f$err != 0 || (mono && !monotonepp(f, x[-i]))) return(NA)
      e <- e + (ppval(f, x[-i], x[i]) - y[i])^2
    }
    sqrt(e)
  })
}
con <- file(paste0(out, "smoothing_cv_r.csv"), "w")
cat(sprintf("# source: %s; the leave-one-out factor search transcribed in tests/reference/smoothing.R\n", R.version.string), file = con)
cat("kind,a,b,c,d,e\n", file = con)
i <- 1:12
cvsets <- list(list(x = i + 0.2 * sin(i), y = sin(0.5 * i) + 0.3 * cos(2.1 * i), s = 0.15 + 0.02 * (i %% 4)),
               list(x = i + 0.2 * sin(i), y = 0.3 * i + 0.25 * sin(1.7 * i), s = rep(0.1, 12)))
for (k in seq_along(cvsets)) {
  d <- cvsets[[k]]
  cat(paste(0, k, i, num(d$x), num(d$y), num(d$s), sep = ","), sep = "\n", file = con)
  for (mono in c(FALSE, TRUE)) {
    e <- cverrors(d$x, d$y, d$s, mono)
    best <- if (all(is.na(e))) -1 else 0.025 * (which.min(e) - 1)
    cat(paste(1, k, as.integer(mono), num(best), 0, 0, sep = ","), sep = "\n", file = con)
    for (m in seq(0, 400, 10))
      cat(paste(2, k, as.integer(mono), m, num(ifelse(is.na(e[m + 1]), -1, e[m + 1])), 0, sep = ","), sep = "\n", file = con)
  }
}
close(con)
