# Reference values for the principal components analysis.
# Run by hand from the repository root: Rscript tests/reference/multivariate_pca.R
# Needs the Debian packages r-base-core, r-cran-psych and r-cran-vegan.
#
# pca_r.csv, one value a row: case, kind, i, j, value.
#   kind 1 eigenvalue k = i; 2 loading of variable i on component j;
#   3 score of row i on component j; 4 correlation of supplementary
#   variable i with the scores on component j; 5 correlation of column i of
#   the decomposed matrix with its scores on component j.
#   Loadings carry the sign rule (a column whose sum is negative is negated)
#   and the scores follow them.
# Cases: 1 iris[, 1:4] covariance, 2 iris[, 1:4] correlation,
#   3 USArrests covariance, 4 USArrests correlation,
#   5 iris within Species (covariance), 6 iris between Species (covariance),
#   7 iris within Species (correlation), 8 iris between Species (correlation),
#   9 iris[, 2:4] covariance with Sepal.Length supplementary.
# Groups: the eigen-decomposition is prcomp of the group-centred rows (within)
# or of the group means (between, divisor ng - 1); the scores are those of the
# centred (correlation: standardised) rows on those axes.
# pca_sphericity_r.csv: case, det, chi2, df, p, kmo (psych::cortest.bartlett
# and psych::KMO on the correlation matrix; for the covariance cases
# Bartlett's sphericity test by its formula: the determinant of the
# eigenvalues over their mean, -(n - (2k + 1 + 2/k)/6) log det, df
# (k + 2)(k - 1)/2). Cases 1 iris covariance, 2 iris correlation,
# 3 USArrests covariance, 4 USArrests correlation, 5 ten copies each of
# (1, 0), (-1, 0), (0, 1), (0, -1) covariance (perfectly spherical),
# 6 the 12 x 4 set of pca_sphere12x4.csv covariance.
# pca_sphere12x4.csv: 12 rows of 4 normal values, 2 decimals (seed 20260316).
# pca_brokenstick_r.csv: vegan::bstick(n, 100) for n = 1..6.
# usarrests.csv: datasets::USArrests; airquality.csv: airquality[, 1:4].
# pca_rank2_r.csv: a rank-2 30 x 6 matrix (the full values) and a mask of
# the 9 cells (5 %) to remove, in 9 different rows, one row per matrix row:
# x1..x6, m1..m6.

suppressMessages({ library(psych); library(vegan) })
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", psych ", packageVersion("psych"), ", vegan ", packageVersion("vegan"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
write_table <- function(file, call, m) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
  writeLines(paste(colnames(m), collapse = ","), con)
  for (i in seq_len(nrow(m))) writeLines(paste(num(m[i, ]), collapse = ","), con)
  close(con)
}
signrule <- function(v) { s <- sign(colSums(v)); s[s == 0] <- 1; sweep(v, 2, s, "*") }

rows <- list()
add <- function(case, kind, m) {
  m <- as.matrix(m)
  idx <- which(!is.na(m) | is.na(m), arr.ind = TRUE)
  rows[[length(rows) + 1]] <<- cbind(case, kind, idx[, 1], idx[, 2], m[idx])
}
pca <- function(case, x, cor, groups = NULL, mode = "none", suppl = NULL) {
  x <- as.matrix(x)
  xs <- scale(x, scale = cor)
  if (mode == "within") {
    w <- x - apply(x, 2, function(v) ave(v, groups))
    p <- prcomp(w, scale. = cor)
  } else if (mode == "between") {
    g <- apply(x, 2, function(v) tapply(v, groups, mean))
    p <- prcomp(g, scale. = cor)
  } else p <- prcomp(x, scale. = cor)
  v <- signrule(p$rotation)
  s <- xs %*% v
  ncomp <- min(ncol(x), nrow(p$x) - 1)
  add(case, 1, matrix(p$sdev^2, ncol = 1))
  add(case, 2, v)
  add(case, 3, s[, seq_len(ncomp), drop = FALSE])
  if (!is.null(suppl)) add(case, 4, cor(suppl, s[, seq_len(ncomp)]))
  xd <- if (mode == "within") w else if (mode == "between") g else x
  add(case, 5, cor(xd, scale(xd, scale = cor) %*% v)[, seq_len(ncomp), drop = FALSE])
}
iris4 <- iris[, 1:4]
pca(1, iris4, FALSE)
pca(2, iris4, TRUE)
pca(3, USArrests, FALSE)
pca(4, USArrests, TRUE)
pca(5, iris4, FALSE, iris$Species, "within")
pca(6, iris4, FALSE, iris$Species, "between")
pca(7, iris4, TRUE, iris$Species, "within")
pca(8, iris4, TRUE, iris$Species, "between")
pca(9, iris[, 2:4], FALSE, suppl = iris$Sepal.Length)
tab <- do.call(rbind, rows)
colnames(tab) <- c("case", "kind", "i", "j", "value")
write_table("pca_r.csv", "prcomp(x, scale. = cor) with the sign rule; cor(suppl, scores)", tab)

sph <- function(case, x, cor) {
  x <- as.matrix(x)
  n <- nrow(x)
  if (cor) {
    r <- cor(x)
    b <- cortest.bartlett(r, n = n)
    c(case, det(r), b$chisq, b$df, b$p.value, KMO(r)$MSA)
  } else {
    e <- eigen(cov(x))$values
    k <- length(e)
    d <- prod(e / mean(e))
    chi <- -(n - (2 * k + 1 + 2 / k) / 6) * log(d)
    df <- (k + 2) * (k - 1) / 2
    c(case, d, chi, df, pchisq(chi, df, lower.tail = FALSE), 0)
  }
}
sphere <- matrix(rep(c(1, 0, -1, 0, 0, 1, 0, -1), each = 10), 40, 2)
set.seed(20260316)
x12 <- matrix(round(rnorm(48), 2), 12, 4, dimnames = list(NULL, paste0("v", 1:4)))
write_table("pca_sphere12x4.csv", "round(rnorm(48), 2) as a 12 x 4 matrix (seed 20260316)", x12)
s <- rbind(sph(1, iris4, FALSE), sph(2, iris4, TRUE), sph(3, USArrests, FALSE), sph(4, USArrests, TRUE),
           sph(5, sphere, FALSE), sph(6, x12, FALSE))
colnames(s) <- c("case", "det", "chi2", "df", "p", "kmo")
write_table("pca_sphericity_r.csv", "psych::cortest.bartlett(cor(x), n), psych::KMO(cor(x))$MSA", s)

b <- do.call(rbind, lapply(1:6, function(n) cbind(n, seq_len(n), bstick(n, 100))))
colnames(b) <- c("n", "k", "percent")
write_table("pca_brokenstick_r.csv", "vegan::bstick(n, 100)", b)

set.seed(20261214)
a <- matrix(rnorm(60), 30, 2)
bb <- matrix(rnorm(12), 2, 6)
x <- a %*% bb + matrix(rep(c(10, 5, -3, 20, 0, 7), each = 30), 30, 6)
mask <- matrix(0, 30, 6)
mask[cbind(sample(30, 9), sample(6, 9, replace = TRUE))] <- 1
m <- cbind(x, mask)
colnames(m) <- c(paste0("x", 1:6), paste0("m", 1:6))
write_table("pca_rank2_r.csv", "rank-2 30 x 6 matrix a %*% b + column offsets, 9 cells masked in 9 rows (seed 20261214)", m)

# usarrests.csv: the data set itself (iris comes from tests/data/univariate/iris.csv).
write_table("usarrests.csv", "datasets::USArrests", as.matrix(USArrests))

# airquality.csv: datasets::airquality[, 1:4] with its missing values as NA,
# the input of tests/reference/multivariate_pca_impute.py.
write_table("airquality.csv", "datasets::airquality[, 1:4]", as.matrix(airquality[, 1:4]))
