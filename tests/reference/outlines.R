# Reference outlines and elliptic Fourier coefficients.
# Run by hand from the repository root with Debian's r-base-core and r-cran-maps:
#   Rscript tests/reference/outlines.R
# The single-polygon outlines of maps::map("state", fill = TRUE, plot = FALSE)
# (names without ":", and a state of state.name), each resampled to 64 points equally spaced along its
# closed perimeter from its first point, with the census region of
# state.region as group. The coefficients follow Kuhl and Giardina (1982),
# written here from the paper's formulas with 6.283185 for 2 pi (its half
# for pi): harmonics 1..30 of the closed outline, the constants A0 and C0
# from the first point relative to the centroid, then normalised for size (the
# first ellipse's semi-major axis E after the start-point phase) and, with
# rotinv, for rotation and starting point.
# Writes tests/data/geometry/outlines_states.csv (name, region, x1, y1, ...)
# and tests/data/geometry/outlines_efa.csv (row, rotinv, E, A0, C0, then
# a_k, b_k, c_k, d_k for k = 1..30).
suppressMessages(library(maps))

m <- map("state", fill = TRUE, plot = FALSE)
breaks <- c(0, which(is.na(m$x)), length(m$x) + 1)
keep <- !grepl(":", m$names)
resample <- function(x, y, n) {
  xc <- c(x, x[1]); yc <- c(y, y[1])
  seg <- sqrt(diff(xc)^2 + diff(yc)^2)
  cum <- c(0, cumsum(seg))
  s <- (0:(n - 1)) * cum[length(cum)] / n
  cbind(approx(cum, xc, s, ties = "ordered")$y, approx(cum, yc, s, ties = "ordered")$y)
}
twopi <- 6.283185
efa <- function(x, y, H, rotinv) {
  n <- length(x)
  dx <- c(diff(x), x[1] - x[n]); dy <- c(diff(y), y[1] - y[n])
  dt <- sqrt(dx^2 + dy^2)
  t <- cumsum(dt); t0 <- c(0, t[-n]); T <- t[n]
  xi <- c(0, cumsum(dx)[-n]) - dx / dt * t0
  de <- c(0, cumsum(dy)[-n]) - dy / dt * t0
  A0 <- (x[1] - mean(x)) + sum(dx / (2 * dt) * (t^2 - t0^2) + xi * dt) / T
  C0 <- (y[1] - mean(y)) + sum(dy / (2 * dt) * (t^2 - t0^2) + de * dt) / T
  k <- 1:H
  co <- sapply(k, function(h) {
    ph <- twopi * h * t / T; ph0 <- twopi * h * t0 / T
    D <- 2 * (twopi / 2)^2 * h^2 / T
    c(sum(dx / dt * (cos(ph) - cos(ph0))), sum(dx / dt * (sin(ph) - sin(ph0))),
      sum(dy / dt * (cos(ph) - cos(ph0))), sum(dy / dt * (sin(ph) - sin(ph0)))) / D
  })
  a <- co[1, ]; b <- co[2, ]; c <- co[3, ]; d <- co[4, ]
  th <- 0.5 * atan2(2 * (a[1] * b[1] + c[1] * d[1]), a[1]^2 + c[1]^2 - b[1]^2 - d[1]^2)
  as <- a[1] * cos(th) + b[1] * sin(th); cs <- c[1] * cos(th) + d[1] * sin(th)
  E <- sqrt(as^2 + cs^2)
  psi <- if (rotinv) atan2(cs, as) else 0
  if (!rotinv) th <- 0
  R <- matrix(c(cos(psi), -sin(psi), sin(psi), cos(psi)), 2)
  out <- matrix(0, H, 4)
  for (h in k) {
    M <- R %*% matrix(c(a[h], c[h], b[h], d[h]), 2) %*% matrix(c(cos(h * th), sin(h * th), -sin(h * th), cos(h * th)), 2) / E
    out[h, ] <- c(M[1, 1], M[1, 2], M[2, 1], M[2, 2])
  }
  A <- R %*% c(A0, C0) / E
  c(E, A[1], A[2], as.vector(t(out)))
}

region <- as.character(state.region)[match(sapply(strsplit(m$names, ":"), `[`, 1), tolower(state.name))]
rows <- NULL; names <- NULL; regs <- NULL
for (i in which(keep & !is.na(region))) {
  idx <- (breaks[i] + 1):(breaks[i + 1] - 1)
  p <- resample(m$x[idx], m$y[idx], 64)
  rows <- rbind(rows, as.vector(t(p)))
  names <- c(names, m$names[i]); regs <- c(regs, region[i])
}
version <- sprintf("# source: %s, maps %s\n", R.version.string, packageVersion("maps"))
f <- file("tests/data/geometry/outlines_states.csv", "w")
cat(version, "# call: tests/reference/outlines.R (single-polygon states resampled to 64 points)\n", sep = "", file = f)
cat("name,region,", paste0(c("x", "y"), rep(1:64, each = 2), collapse = ","), "\n", sep = "", file = f)
for (i in seq_len(nrow(rows)))
  cat(names[i], ",", regs[i], ",", paste(sprintf("%.17g", rows[i, ]), collapse = ","), "\n", sep = "", file = f)
close(f)
f <- file("tests/data/geometry/outlines_efa.csv", "w")
cat(version, "# call: tests/reference/outlines.R (Kuhl-Giardina, 30 harmonics, 6.283185 for 2 pi)\n", sep = "", file = f)
cat("row,rotinv,E,A0,C0,", paste0(c("a", "b", "c", "d"), rep(1:30, each = 4), collapse = ","), "\n", sep = "", file = f)
for (i in seq_len(nrow(rows))) for (rot in c(FALSE, TRUE)) {
  p <- matrix(rows[i, ], ncol = 2, byrow = TRUE)
  v <- efa(p[, 1], p[, 2], 30, rot)
  cat(i, ",", as.integer(rot), ",", paste(sprintf("%.17g", v), collapse = ","), "\n", sep = "", file = f)
}
close(f)

# Principal components of the coefficient matrices (harmonics h at columns
# 4h-3..4h, a, b, c, d) for H = 10 and 20, with and without rotinv: prcomp of
# all outlines, prcomp of the rows less their region's means ("within", the
# scores of the rows centred on the overall means), and eigen of the
# covariance of the region means ("between", divisor ng - 1): every reported
# eigenvalue, the loadings and scores of the first six components after
# reflecting each loading vector whose sum is negative.
# Writes tests/data/geometry/outlines_efapca.csv: H, rotinv, mode (0 all,
# 1 within, 2 between), kind (1 eigenvalue i, 2 loading of coefficient i on
# component j, 3 score of outline i on component j), i, j, value; and
# tests/data/geometry/outlines_coef5.csv, the matrix for H = 5 without
# rotinv (for the bootstrap script: 20 coefficients, so that every resample
# keeps the full rank and no axis is matched by rounding noise).
sgn <- function(V) sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
out <- NULL
g <- as.integer(factor(regs, levels = unique(regs)))
for (H in c(10, 20)) for (rot in c(FALSE, TRUE)) {
  X <- t(sapply(seq_len(nrow(rows)), function(i) {
    p <- matrix(rows[i, ], ncol = 2, byrow = TRUE)
    efa(p[, 1], p[, 2], H, rot)[-(1:3)]
  }))
  means <- apply(X, 2, function(col) tapply(col, g, mean))
  fits <- list(list(0, prcomp(X), X), list(1, prcomp(X - means[g, ]), X))
  e <- eigen(cov(means), symmetric = TRUE)
  fits[[3]] <- list(2, list(sdev = sqrt(pmax(e$values[1:(nrow(means) - 1)], 0)), rotation = e$vectors), NULL)
  for (fit in fits) {
    mode <- fit[[1]]; d <- fit[[2]]$sdev^2; V <- sgn(fit[[2]]$rotation)
    nc <- min(length(d), ncol(X), if (mode == 2) nrow(means) - 1 else nrow(X) - 1)
    for (i in seq_len(nc)) out <- rbind(out, c(H, rot, mode, 1, i, 0, d[i]))
    for (j in seq_len(min(nc, 6))) for (i in seq_len(ncol(X))) out <- rbind(out, c(H, rot, mode, 2, i, j, V[i, j]))
    if (!is.null(fit[[3]])) {
      S <- sweep(fit[[3]], 2, colMeans(fit[[3]])) %*% V[, seq_len(nc)]
      for (j in seq_len(min(nc, 6))) for (i in seq_len(nrow(S))) out <- rbind(out, c(H, rot, mode, 3, i, j, S[i, j]))
    }
  }
}
f <- file("tests/data/geometry/outlines_efapca.csv", "w")
cat(version, "# call: tests/reference/outlines.R (prcomp, eigen(cov(region means)), sign: loading sums >= 0)\n", sep = "", file = f)
cat("H,rotinv,mode,kind,i,j,value\n", file = f)
cat(sprintf("%d,%d,%d,%d,%d,%d,%.17g\n", out[, 1], out[, 2], out[, 3], out[, 4], out[, 5], out[, 6], out[, 7]), sep = "", file = f)
close(f)

X <- t(sapply(seq_len(nrow(rows)), function(i) {
  p <- matrix(rows[i, ], ncol = 2, byrow = TRUE)
  efa(p[, 1], p[, 2], 5, FALSE)[-(1:3)]
}))
f <- file("tests/data/geometry/outlines_coef5.csv", "w")
cat(version, "# call: tests/reference/outlines.R (coefficients, H = 5, size only)\n", sep = "", file = f)
cat(paste0("v", 1:20, collapse = ","), "\n", sep = "", file = f)
for (i in seq_len(nrow(X))) cat(paste(sprintf("%.17g", X[i, ]), collapse = ","), "\n", sep = "", file = f)
close(f)

# Common allometric component of the coefficients for H = 20, with and
# without rotinv: X the coefficients less their region's means, then centred;
# size the first ellipse's semi-major axis E; a along crossprod(X, log(size))
# at unit length; prcomp of the residuals R = X - X a a'.
# Writes tests/data/geometry/outlines_efacac.csv: rotinv, kind (1 a[i];
# 2 RSC eigenvalue i; 3 loading of coefficient i on RSC j; 4 score of outline
# i on component j: j = 1 the CAC, j = k + 1 RSC k, from the coefficients
# centred on the overall means), i, j, value; loadings and scores for the
# first six RSCs after reflecting each loading vector whose sum is negative.
out <- NULL
for (rot in c(FALSE, TRUE)) {
  V <- t(sapply(seq_len(nrow(rows)), function(i) {
    p <- matrix(rows[i, ], ncol = 2, byrow = TRUE)
    efa(p[, 1], p[, 2], 20, rot)
  }))
  size <- V[, 1]
  C <- V[, -(1:3)]
  X <- C - apply(C, 2, function(col) ave(col, g))
  X <- sweep(X, 2, colMeans(X))
  a <- crossprod(X, log(size)); a <- as.vector(a / sqrt(sum(a^2)))
  R <- X - (X %*% a) %*% t(a)
  p <- prcomp(R)
  L <- sgn(p$rotation)
  nc <- min(ncol(C), nrow(C) - 1) - 1
  for (i in seq_along(a)) out <- rbind(out, c(rot, 1, i, 0, a[i]))
  for (i in seq_len(nc)) out <- rbind(out, c(rot, 2, i, 0, p$sdev[i]^2))
  for (j in 1:6) for (i in seq_len(ncol(C))) out <- rbind(out, c(rot, 3, i, j, L[i, j]))
  Cc <- sweep(C, 2, colMeans(C))
  S <- cbind(Cc %*% a, Cc %*% L[, 1:6])
  for (j in 1:7) for (i in seq_len(nrow(S))) out <- rbind(out, c(rot, 4, i, j, S[i, j]))
}
f <- file("tests/data/geometry/outlines_efacac.csv", "w")
cat(version, "# call: tests/reference/outlines.R (crossprod(X, log(size)), prcomp of the residuals, sign: loading sums >= 0)\n", sep = "", file = f)
cat("rotinv,kind,i,j,value\n", file = f)
cat(sprintf("%d,%d,%d,%d,%.17g\n", out[, 1], out[, 2], out[, 3], out[, 4], out[, 5]), sep = "", file = f)
close(f)

# The same states with their own points (no resampling), for the Hangle
# analysis: one row per state, as many x, y pairs as it has points, the row
# left empty after its last point.
# Writes tests/data/geometry/outlines_states_raw.csv (name, region, x1, y1, ...).
raw <- list()
for (i in which(keep & !is.na(region))) {
  idx <- (breaks[i] + 1):(breaks[i + 1] - 1)
  raw[[length(raw) + 1]] <- as.vector(rbind(m$x[idx], m$y[idx]))
}
width <- max(sapply(raw, length))
f <- file("tests/data/geometry/outlines_states_raw.csv", "w")
cat(version, "# call: tests/reference/outlines.R (single-polygon states, their own points)\n", sep = "", file = f)
cat("name,region,", paste0(c("x", "y"), rep(1:(width / 2), each = 2), collapse = ","), "\n", sep = "", file = f)
for (i in seq_along(raw))
  cat(names[i], ",", regs[i], ",", paste(c(sprintf("%.17g", raw[[i]]), rep("", width - length(raw[[i]]))), collapse = ","),
      "\n", sep = "", file = f)
close(f)
