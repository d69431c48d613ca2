# Reference values for the multivariate normality tests, Box's M, one-way
# MANOVA, the paired Hotelling test and SIMPER.
# Run by hand from the repository root: Rscript tests/reference/mvt3.R
# Needs the Debian packages r-base-core, r-cran-psych and r-cran-vegan.
#
# mvt3_r.csv: case, i, j, value:
#  case 1 (iris[, 1:4]) and 2 (the same centred within Species first):
#    i 1 b1p, 2 A, 3 corrected A, 4 b2p, 5 z, 6 p skew, 7 p corrected,
#    8 p kurtosis (psych::mardia for case 1), 9 E_p, 10 its p (Doornik and
#    Hansen's omnibus transcribed as below);
#  case 3: Box's M on iris by Species, i 1 M, 2 F, 3 df1, 4 df2, 5 p
#    (Box's formulas transcribed below);
#  case 4: summary(manova(iris[, 1:4] ~ Species)): i 1 Wilks, 2 F, 3 df1,
#    4 df2, 5 Pillai, 6 F, 7 df1, 8 df2;
#  case 5, 6, 7: pairs (i, j) of species: squared Mahalanobis distance of the
#    means with the pooled covariance of all three groups, and the p of the
#    two-sample Hotelling test with 0 (case 6) and 1 (case 7) constraints;
#  case 8: paired Hotelling, iris setosa rows 1-25 minus rows 26-50:
#    i 1 T2, 2 F, 3 df1, 4 df2, 5 p; with the first 16 pairs i 6 T2 and
#    7 the exact p over all 65,536 sign patterns, c / 2^16; six pairs whose
#    differences are (1,2) (2,1) (3,3) (0.5,1.5) (2,2.5) (-1,0.5): i 8 T2 and
#    9 the exact p over the 64 sign patterns;
#  case 9: vegan::simper(dune, dune.env$Management), BF against HF: i 0 the
#    overall average dissimilarity (percent), i = taxon's column, j 1 the
#    average contribution (percent), 2 mean in BF, 3 mean in HF.
suppressMessages({library(psych); library(vegan)})
ver <- sprintf("%s, psych %s, vegan %s", R.version.string, packageVersion("psych"), packageVersion("vegan"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
rows <- list()
add <- function(case, i, j, v) rows[[length(rows) + 1]] <<- data.frame(case = case, i = i, j = j, value = fmt(v))

x <- as.matrix(iris[, 1:4]); g <- as.integer(iris$Species)

omnibus <- function(X) {  # X centred, n x p
  n <- nrow(X); p <- ncol(X); v <- n
  S <- crossprod(X) / (n - 1)
  R <- S / sqrt(outer(diag(S), diag(S)))
  e <- eigen(R, symmetric = TRUE)
  H <- e$vectors %*% diag(1 / sqrt(e$values)) %*% t(e$vectors) %*% diag(1 / sqrt(diag(S)))
  Y <- H %*% t(X)
  E <- 0
  for (i in 1:p) {
    s2 <- sum(Y[i, ]^2); s3 <- sum(Y[i, ]^3); s4 <- sum(Y[i, ]^4)
    s <- sqrt(n) * s3 / s2^1.5; b2 <- n * s4 / s2^2
    beta <- max(1, 3 * (v^2 + 27 * v - 70) * (v + 1) * (v + 3) / ((v - 2) * (v + 5) * (v + 7) * (v + 9)))
    w2 <- sqrt(2 * (beta - 1)) - 1
    delta <- 1 / sqrt(log(sqrt(w2)))
    y <- s * sqrt((w2 - 1) / 2 * (n + 1) * (n + 3) / (6 * (n - 2)))
    z1 <- delta * log(y + sqrt(y^2 + 1))
    d <- (v - 3) * (v + 1) * (v^2 + 15 * v - 4)
    a <- (v - 2) * (v + 5) * (v + 7) * (v^2 + 27 * v - 70) / (6 * d)
    c <- (v - 7) * (v + 5) * (v + 7) * (v^2 + 2 * v - 5) / (6 * d)
    k <- (v + 5) * (v + 7) * (v^3 + 37 * v^2 + 11 * v - 313) / (12 * d)
    alpha <- a + s^2 * c
    chi <- (b2 - 1 - s^2) * 2 * k
    z2 <- ((abs(chi) / (2 * alpha))^(1 / 3) - 1 + 1 / (9 * alpha)) * sqrt(9 * alpha)
    E <- E + z1^2 + z2^2
  }
  c(E, pchisq(E, 2 * p, lower.tail = FALSE))
}
mardia_own <- function(X) {  # X centred
  n <- nrow(X); p <- ncol(X)
  D <- X %*% solve(crossprod(X) / (n - 1)) %*% t(X)
  b1p <- sum(D^3) / n^2; b2p <- sum(diag(D)^2) / n
  df <- p * (p + 1) * (p + 2) / 6; A <- n * b1p / 6
  kappa <- (p + 1) * (n + 1) * (n + 3) / (n * ((n + 1) * (p + 1) - 6)); Ac <- A * kappa
  z <- (b2p - p * (p + 2)) / sqrt(8 * p * (p + 2) / n)
  c(b1p, A, Ac, b2p, z, pchisq(A, df, lower.tail = FALSE), pchisq(Ac, df, lower.tail = FALSE), 2 * pnorm(-abs(z)))
}
m <- mardia(x, plot = FALSE)
v1 <- c(m$b1p, m$skew, m$small.skew, m$b2p, m$kurtosis, m$p.skew, m$p.small, m$p.kurt, omnibus(scale(x, scale = FALSE)))
add(1, 1:10, 0, v1)
xw <- x
for (s in 1:3) xw[g == s, ] <- scale(x[g == s, ], scale = FALSE)
xw <- scale(xw, scale = FALSE)
add(2, 1:10, 0, c(mardia_own(xw), omnibus(xw)))

# Box's M as the program's formulas give it.
n <- nrow(x); r <- ncol(x); k <- 3
ni <- tabulate(g); S <- lapply(1:k, function(i) cov(x[g == i, ]))
P <- Reduce(`+`, lapply(1:k, function(i) (ni[i] - 1) * S[[i]])) / (n - k)
M <- (n - k) * log(det(P)) - sum((ni - 1) * log(sapply(S, det)))
T1 <- sum(1 / (ni - 1)); T2 <- sum(1 / (ni - 1)^2)
df1 <- (k - 1) * r * (r + 1) / 2
c1 <- (2 * r^2 + 3 * r - 1) / (6 * (r + 1) * (k - 1)) * (T1 - 1 / (n - k))
c2 <- (r - 1) * (r + 2) / (6 * (k - 1)) * (T2 - 1 / (n - k)^2)
df2 <- (df1 + 2) / abs(c2 - c1^2)
F <- M * (1 - c1 - df1 / df2) / df1
add(3, 1:5, 0, c(M, F, df1, df2, pf(F, df1, df2, lower.tail = FALSE)))

fit <- manova(x ~ iris$Species)
w <- summary(fit, test = "Wilks")$stats[1, ]; pl <- summary(fit, test = "Pillai")$stats[1, ]
add(4, 1:8, 0, c(w[2], w[3], w[4], w[5], pl[2], pl[3], pl[4], pl[5]))
res <- x - apply(x, 2, function(col) ave(col, g))
Winv <- solve(crossprod(res) / (n - k))
for (i in 2:3) for (j in 1:(i - 1)) {
  d <- colMeans(x[g == i, ]) - colMeans(x[g == j, ])
  D2 <- drop(t(d) %*% Winv %*% d); ma <- ni[i]; mb <- ni[j]
  add(5, i, j, D2)
  for (cc in 0:1) {
    pp <- r - cc; df2h <- ma + mb - pp - 1
    Fh <- ma * mb * df2h * D2 / ((ma + mb) * (ma + mb - 2) * pp)
    add(6 + cc, i, j, pf(Fh, pp, df2h, lower.tail = FALSE))
  }
}

t2 <- function(d) { nn <- nrow(d); m <- colMeans(d); nn * drop(t(m) %*% solve(cov(d)) %*% m) }
d <- x[1:25, ] - x[26:50, ]; nn <- 25; p <- 4
T2 <- t2(d); Fp <- T2 * (nn - p) / ((nn - 1) * p)
add(8, 1:5, 0, c(T2, Fp, p, nn - p, pf(Fp, p, nn - p, lower.tail = FALSE)))
d16 <- x[1:16, ] - x[26:41, ]; T16 <- t2(d16); cnt <- 0
for (s in 0:(2^16 - 1)) {
  sg <- ifelse(bitwAnd(s, 2^(0:15)) > 0, -1, 1)
  if (t2(d16 * sg) >= T16 * (1 - 1e-9)) cnt <- cnt + 1
}
add(8, 6:7, 0, c(T16, cnt / 2^16))
d6 <- matrix(c(1, 2, 2, 1, 3, 3, 0.5, 1.5, 2, 2.5, -1, 0.5), ncol = 2, byrow = TRUE)
T6 <- t2(d6); cnt <- 0
for (s in 0:63) {
  sg <- ifelse(bitwAnd(s, 2^(0:5)) > 0, -1, 1)
  if (t2(d6 * sg) >= T6 * (1 - 1e-9)) cnt <- cnt + 1
}
add(8, 8:9, 0, c(T6, cnt / 2^6))

data(dune); data(dune.env)
sm <- simper(dune, dune.env$Management)
pair <- if (!is.null(sm$BF_HF)) sm$BF_HF else sm$HF_BF
flip <- is.null(sm$BF_HF)
add(9, 0, 0, 100 * pair$overall)
for (i in seq_len(ncol(dune))) {
  sp <- colnames(dune)[i]; o <- match(sp, pair$species)
  add(9, i, 1, 100 * pair$average[o])
  add(9, i, 2, if (flip) pair$avb[o] else pair$ava[o])
  add(9, i, 3, if (flip) pair$ava[o] else pair$avb[o])
}

f <- "tests/data/multivariate/mvt3_r.csv"
writeLines(c(paste("# source:", ver), "# call: see tests/reference/mvt3.R (case, i, j, value)"), f)
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
