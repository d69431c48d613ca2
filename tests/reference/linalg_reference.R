# Reference values for the eigen, SVD, linear-system, rotation, hull and
# varimax tests of numlib. Run from the repository root:
#   Rscript tests/reference/linalg_reference.R
# Writes tests/data/numlib/*.csv (then run hull_inside_reference.py).
suppressPackageStartupMessages(library(MASS))

out_dir <- "tests/data/numlib"
rver <- R.version.string

num <- function(x, digits = 17) trimws(formatC(x, digits = digits, format = "g"))

# Long table of matrices and vectors: case, kind, i, j, value.
# Vectors (eigen- and singular vectors) are written with 13 digits, enough for
# their 1e-8 tolerance; everything else round-trips.
long_rows <- function(case, kind, x, digits = 17) {
  if (is.null(dim(x))) {
    data.frame(case = case, kind = kind, i = seq_along(x), j = 0, value = num(as.numeric(x), digits))
  } else {
    x <- as.matrix(x)
    data.frame(case = case, kind = kind, i = rep(seq_len(nrow(x)), ncol(x)),
               j = rep(seq_len(ncol(x)), each = nrow(x)), value = num(as.numeric(x), digits))
  }
}

write_table <- function(file, header, df) {
  con <- file(file.path(out_dir, file), "w")
  writeLines(paste0("# ", c(header, paste0("Source: ", rver,
                                           ", MASS ", packageVersion("MASS")))), con)
  write.csv(df, con, row.names = FALSE, quote = FALSE)
  close(con)
}

# ---- symmetric eigen decomposition --------------------------------------
random_symmetric <- function(n) {
  x <- matrix(rnorm(n * n), n)
  round((x + t(x)) / 2, 6)
}
set.seed(20240501)
eig_cases <- list(cov(iris[, 1:4]), cor(mtcars))
for (n in c(2, 3, 5, 10, 30, 60)) eig_cases[[length(eig_cases) + 1]] <- random_symmetric(n)
rows <- NULL
for (k in seq_along(eig_cases)) {
  A <- unname(as.matrix(eig_cases[[k]]))
  e <- eigen(A, symmetric = TRUE)
  rows <- rbind(rows, long_rows(k, 1, A, if (k > 2) 15 else 17), long_rows(k, 2, e$values),
                long_rows(k, 3, e$vectors, 13))
}
write_table("eigen_ref.csv", c(
  "eigen(A, symmetric = TRUE) for case 1 cov(iris[, 1:4]), 2 cor(mtcars),",
  "3..8 random symmetric matrices of order 2, 3, 5, 10, 30, 60:",
  "x <- matrix(rnorm(n^2), n); round((x + t(x)) / 2, 6) after set.seed(20240501).",
  "kind 1 = A[i, j], 2 = eigenvalue i (descending), 3 = eigenvector matrix [i, j]."), rows)

# ---- singular value decomposition ---------------------------------------
svd_cases <- list(as.matrix(USArrests), as.matrix(longley), t(as.matrix(USArrests[1:10, ])))
rows <- NULL
for (k in seq_along(svd_cases)) {
  A <- unname(svd_cases[[k]])
  s <- svd(A)
  rows <- rbind(rows, long_rows(k, 1, A), long_rows(k, 2, s$d), long_rows(k, 3, s$u, 13),
                long_rows(k, 4, s$v, 13))
}
rows <- rbind(rows, long_rows(2, 5, unname(coef(lm(Employed ~ ., longley)))))
write_table("svd_ref.csv", c(
  "svd(A) for case 1 USArrests (50 x 4), 2 longley (16 x 7), 3 t(USArrests[1:10, ]) (4 x 10).",
  "kind 1 = A[i, j], 2 = d[i], 3 = u[i, j], 4 = v[i, j],",
  "5 = coef(lm(Employed ~ ., longley))[i] (intercept first; case 2 only)."), rows)

# ---- linear systems -----------------------------------------------------
S_iris <- unname(cov(iris[, 1:4]))
B <- cbind(c(1, 2, 3, 4), c(-2, 0.5, 0, 7))
S_long <- unname(cov(longley))
perm <- c(3, 1, 7, 2, 5, 4, 6)
S_perm <- S_long[perm, ]
S_sing <- unname(cov(cbind(iris[, 1:4], iris$Sepal.Length + iris$Petal.Length)))
sing_msg <- tryCatch({ solve(S_sing); "solved" }, error = function(e) conditionMessage(e))
rows <- rbind(long_rows(1, 1, S_iris), long_rows(1, 2, solve(S_iris)), long_rows(1, 3, B),
              long_rows(1, 4, solve(S_iris, B)),
              long_rows(2, 1, S_long), long_rows(2, 6, det(S_long)),
              long_rows(3, 1, S_perm), long_rows(3, 6, det(S_perm)),
              long_rows(4, 1, S_sing), long_rows(4, 7, ginv(S_sing)), long_rows(4, 8, qr(S_sing)$rank))
write_table("linsys_ref.csv", c(
  "case 1 cov(iris[, 1:4]): kind 1 = A, 2 = solve(A), 3 = B, 4 = solve(A, B).",
  "case 2 cov(longley), case 3 cov(longley)[c(3, 1, 7, 2, 5, 4, 6), ]: kind 1 = A, 6 = det(A).",
  "case 4 cov(cbind(iris[, 1:4], Sepal.Length + Petal.Length)): kind 1 = A, 7 = MASS::ginv(A), 8 = qr(A)$rank.",
  paste0("R solve() of case 4: ", sing_msg)), rows)

# ---- principal axes -----------------------------------------------------
pa_rows <- function(case, X) {
  X <- unname(as.matrix(X))
  R <- X %*% prcomp(X)$rotation
  Z <- cbind(X, matrix(0, nrow(X), 3 - ncol(X)))
  RZ <- cbind(R, matrix(0, nrow(X), 3 - ncol(X)))
  data.frame(case = case, i = seq_len(nrow(X)), x = num(Z[, 1]), y = num(Z[, 2]), z = num(Z[, 3]),
             rx = num(RZ[, 1]), ry = num(RZ[, 2]), rz = num(RZ[, 3]))
}
write_table("principal_axes_ref.csv", c(
  "Uncentred coordinates times prcomp(X)$rotation: case 1 faithful (2-D, z = 0), case 2 trees (3-D).",
  "x, y, z: X[i, ]; rx, ry, rz: (X %*% prcomp(X)$rotation)[i, ]."),
  rbind(pa_rows(1, faithful), pa_rows(2, trees)))

# ---- convex hulls -------------------------------------------------------
set.seed(4711)
P <- cbind(runif(200), runif(200))
F <- unname(as.matrix(faithful))
write_table("hull_points.csv", c(
  "case 1: 200 points cbind(runif(200), runif(200)) after set.seed(4711); case 2: faithful."),
  rbind(data.frame(case = 1, i = 1:200, x = num(P[, 1]), y = num(P[, 2])),
        data.frame(case = 2, i = seq_len(nrow(F)), x = num(F[, 1]), y = num(F[, 2]))))
write_table("hull_chull.csv", c(
  "chull(x, y) of the points of hull_points.csv: the hull vertex indices in chull's order."),
  rbind(data.frame(case = 1, pos = seq_along(chull(P)), index = chull(P)),
        data.frame(case = 2, pos = seq_along(chull(F)), index = chull(F))))

# ---- varimax ------------------------------------------------------------
criterion <- function(L) {
  Ln <- L / sqrt(rowSums(L^2))
  sum(apply(Ln^2, 2, function(c) mean(c^2) - mean(c)^2))
}
vm_rows <- function(case, fa) {
  L <- unclass(fa$loadings)
  dimnames(L) <- NULL
  v <- varimax(L, normalize = TRUE, eps = 1e-5)
  LR <- unclass(v$loadings)
  dimnames(LR) <- NULL
  rbind(long_rows(case, 1, L), long_rows(case, 2, LR), long_rows(case, 3, unname(v$rotmat)),
        long_rows(case, 4, criterion(LR)))
}
fa1 <- factanal(mtcars[, c("mpg", "disp", "hp", "drat", "wt", "qsec")], 2, rotation = "none")
fa2 <- factanal(mtcars, 3, rotation = "none")
write_table("varimax_ref.csv", c(
  "case 1 factanal(mtcars[, c(\"mpg\", \"disp\", \"hp\", \"drat\", \"wt\", \"qsec\")], 2, rotation = \"none\"),",
  "case 2 factanal(mtcars, 3, rotation = \"none\"): kind 1 = unrotated loadings L,",
  "2 = varimax(L, normalize = TRUE, eps = 1e-5)$loadings, 3 = its rotmat,",
  "4 = criterion of kind 2: sum over columns of mean(c^2) - mean(c)^2, c = squared row-normalised loadings."),
  rbind(vm_rows(1, fa1), vm_rows(2, fa2)))

# ---- varimax to convergence -----------------------------------------------
# Principal-component loadings (eigenvectors of the correlation matrix scaled by
# the square roots of their eigenvalues) of two public data sets, rotated by
# varimax with Kaiser's row normalisation. eps = 1e-30 runs R's iteration until
# the criterion stops growing: with eps = 1e-14 its loadings are still up to
# 3e-8 from the converged ones.
pc_loadings <- function(x, k) {
  e <- eigen(cor(x), symmetric = TRUE)
  e$vectors[, 1:k] %*% diag(sqrt(e$values[1:k]))
}
vm_converged_rows <- function(case, L) {
  v <- varimax(L, normalize = TRUE, eps = 1e-30)
  LR <- unclass(v$loadings)
  dimnames(LR) <- NULL
  rbind(long_rows(case, 1, L), long_rows(case, 2, LR), long_rows(case, 3, unname(v$rotmat)),
        long_rows(case, 4, criterion(LR)))
}
write_table("varimax_converged_ref.csv", c(
  "case 1 state.x77, 3 components; case 2 USJudgeRatings, 3 components: kind 1 = loadings L,",
  "eigen(cor(x))$vectors[, 1:3] %*% diag(sqrt(eigen(cor(x))$values[1:3])),",
  "2 = varimax(L, normalize = TRUE, eps = 1e-30)$loadings, 3 = its rotmat, 4 = criterion of kind 2 as above."),
  rbind(vm_converged_rows(1, pc_loadings(state.x77, 3)), vm_converged_rows(2, pc_loadings(USJudgeRatings, 3))))
