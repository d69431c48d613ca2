# Reference values of the landmark principal components.
# Run by hand from the repository root with Debian's r-base-core and r-cran-shapes:
#   Rscript tests/reference/landmarks_pca.R
# Writes, under tests/data/geometry/:
#   landmarks_data.csv  the configurations, aligned by procGPA(scale = TRUE) and
#                       flattened to x1, y1, x2, ...: set 1 digit3 (30 x 26),
#                       set 2 apes (167 x 16, aligned together, group 1..6 in
#                       the order of levels(apes$group)), set 3 digit3 with 12
#                       cells missing (NA)
#   landmarks_pca.csv   case, kind, i, j, value:
#     kind 1 eigenvalue i; 2 loading of column i on component j; 3 score of
#     row i on component j (loadings and scores after reflecting each loading
#     vector whose sum is negative).
#     case 1 prcomp(digit3); 2 prcomp of apes centred per group ("within");
#     3 eigen of cov(group means of apes) ("between"); 4 column-mean fill of
#     set 3 then prcomp; 5 iterated rank-2 fill of set 3 (transcribed below)
#     then prcomp; 6 eigen(cov(set 3, use = "pairwise.complete.obs")).
suppressMessages(library(shapes))
options(rgl.useNULL = TRUE)

flatten <- function(a) t(apply(a, 3, function(m) as.vector(t(m))))

data(digit3.dat)
X1 <- flatten(procGPA(digit3.dat, scale = TRUE)$rotated)
data(apes)
X2 <- flatten(procGPA(apes$x, scale = TRUE)$rotated)
g2 <- as.integer(apes$group)

set.seed(53)
X3 <- X1
cells <- sample(length(X3), 12)
X3[cells] <- NA

sgn <- function(V) sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")

out <- NULL
put <- function(case, kind, i, j, v) out <<- rbind(out, data.frame(case, kind, i, j, v))
putpca <- function(case, X, d, V) {
  V <- sgn(V)
  for (i in seq_along(d)) put(case, 1, i, 0, d[i])
  for (j in seq_len(ncol(V))) for (i in seq_len(nrow(V))) put(case, 2, i, j, V[i, j])
  if (!is.null(X)) {
    S <- scale(X, scale = FALSE) %*% V
    for (j in seq_len(ncol(S))) for (i in seq_len(nrow(S))) put(case, 3, i, j, S[i, j])
  }
}
viaprcomp <- function(case, X, scoresOf = X) {
  p <- prcomp(X)
  V <- sgn(p$rotation)
  putpca(case, NULL, p$sdev^2, V)
  S <- sweep(scoresOf, 2, colMeans(scoresOf)) %*% V
  for (j in seq_len(ncol(S))) for (i in seq_len(nrow(S))) put(case, 3, i, j, S[i, j])
}

viaprcomp(1, X1)
means <- apply(X2, 2, function(col) tapply(col, g2, mean))
W <- X2 - means[g2, ]
viaprcomp(2, W, X2)
e <- eigen(cov(means), symmetric = TRUE)
putpca(3, NULL, e$values[1:5], e$vectors)

fill <- X3
for (j in seq_len(ncol(fill))) fill[is.na(fill[, j]), j] <- mean(X3[, j], na.rm = TRUE)
viaprcomp(4, fill)

# The iterated rank-2 fill: centre on the means of the present values with the
# missing cells at 0, then until the change of the filled cells is below 1e-4
# (or after 101 decompositions): rank-2 reconstruction of the missing cells,
# means added back, means recomputed over all cells and subtracted.
miss <- is.na(X3)
m <- colMeans(X3, na.rm = TRUE)
A <- sweep(X3, 2, m)
A[miss] <- 0
prev <- A[miss]
for (t in 0:100) {
  s <- svd(A)
  R <- s$u[, 1:2] %*% diag(s$d[1:2]) %*% t(s$v[, 1:2])
  A[miss] <- R[miss]
  A <- sweep(A, 2, m, "+")
  change <- sqrt(sum((prev - A[miss])^2))
  prev <- A[miss]
  if (change < 1e-4 || t == 100) break
  m <- colMeans(A)
  A <- sweep(A, 2, m)
}
viaprcomp(5, A)
e <- eigen(cov(X3, use = "pairwise.complete.obs"), symmetric = TRUE)
putpca(6, NULL, e$values, e$vectors)

version <- sprintf("# source: %s, shapes %s\n", R.version.string, packageVersion("shapes"))
f <- file("tests/data/geometry/landmarks_data.csv", "w")
cat(version, file = f)
cat("# call: tests/reference/landmarks_pca.R (procGPA(..., scale = TRUE)$rotated flattened)\n", file = f)
cat("set,group,", paste0("c", 1:26, collapse = ","), "\n", sep = "", file = f)
wr <- function(set, X, g) for (i in seq_len(nrow(X))) {
  v <- ifelse(is.na(X[i, ]), "NA", sprintf("%.17g", X[i, ]))
  v <- c(v, rep("NA", 26 - length(v)))
  cat(set, ",", g[i], ",", paste(v, collapse = ","), "\n", sep = "", file = f)
}
wr(1, X1, rep(0, nrow(X1)))
wr(2, X2, g2)
wr(3, X3, rep(0, nrow(X3)))
close(f)
f <- file("tests/data/geometry/landmarks_pca.csv", "w")
cat(version, file = f)
cat("# call: tests/reference/landmarks_pca.R (prcomp, eigen(cov), sign: loading sums >= 0)\n", file = f)
cat("case,kind,i,j,value\n", file = f)
cat(sprintf("%d,%d,%d,%d,%.17g\n", out$case, out$kind, out$i, out$j, out$v), sep = "", file = f)
close(f)
