# Reference eigenvalues for degenerate symmetric matrices: constant, low-rank,
# with a zero block, with eigenvalues spread over 300 decades, and zero.
# Run from the repository root:
#   Rscript tests/reference/eigen_degenerate.R
# Writes tests/data/numlib/eigen_degenerate_ref.csv.

out_file <- "tests/data/numlib/eigen_degenerate_ref.csv"
num <- function(x, digits = 17) trimws(formatC(x, digits = digits, format = "g"))

long_rows <- function(case, kind, x, digits = 17) {
  if (is.null(dim(x))) {
    data.frame(case = case, kind = kind, i = seq_along(x), j = 0, value = num(as.numeric(x), digits))
  } else {
    data.frame(case = case, kind = kind, i = rep(seq_len(nrow(x)), ncol(x)),
               j = rep(seq_len(ncol(x)), each = nrow(x)), value = num(as.numeric(x), digits))
  }
}

# Cases 1..5: the n x n matrix of ones (not stored; the test builds it).
cases <- lapply(c(2, 3, 10, 200, 1000), function(n) list(a = matrix(1, n, n), store = FALSE))
# Case 6: rank two, u u' + w w' with u = 1..12, w = (-1)^i (1..12 mod 5).
u <- 1:12
w <- (-1)^(1:12) * ((1:12) %% 5)
cases[[6]] <- list(a = u %*% t(u) + w %*% t(w), store = TRUE)
# Case 7: a random symmetric 4 x 4 block beside a 4 x 4 zero block.
set.seed(20261215)
x <- matrix(rnorm(16), 4)
b <- round((x + t(x)) / 2, 6)
a <- matrix(0, 8, 8)
a[1:4, 1:4] <- b
cases[[7]] <- list(a = a, store = TRUE)
# Case 8: Q diag(1, 1e-20, ..., 1e-300) Q' with Q orthogonal.
q <- qr.Q(qr(matrix(rnorm(256), 16)))
a <- q %*% diag(10^-(20 * (0:15))) %*% t(q)
cases[[8]] <- list(a = (a + t(a)) / 2, store = TRUE)
# Case 9: graded D C D, D = diag(1, 1e-10, ..., 1e-150), C = 1 + diag(1).
dg <- 10^-(10 * (0:15))
a <- diag(dg) %*% (matrix(1, 16, 16) + diag(16)) %*% diag(dg)
cases[[9]] <- list(a = a, store = TRUE)
# Case 10: the 5 x 5 zero matrix.
cases[[10]] <- list(a = matrix(0, 5, 5), store = TRUE)

rows <- list()
for (k in seq_along(cases)) {
  a <- cases[[k]]$a
  e <- eigen(a, symmetric = TRUE)
  if (cases[[k]]$store) rows[[length(rows) + 1]] <- long_rows(k, 1, a)
  rows[[length(rows) + 1]] <- long_rows(k, 2, e$values)
  # The first vector only for the large constant matrices.
  v <- if (nrow(a) <= 100) e$vectors else e$vectors[, 1, drop = FALSE]
  rows[[length(rows) + 1]] <- long_rows(k, 3, v, 13)
}

con <- file(out_file, "w")
writeLines(paste0("# ", c(
  "eigen(A, symmetric = TRUE) for case 1..5 matrix(1, n, n), n = 2, 3, 10, 200, 1000",
  "(A not stored; for n >= 200 the first vector only); 6 rank two; 7 4 x 4 block and zero block;",
  "8 eigenvalues 1..1e-300; 9 graded D C D; 10 zero 5 x 5. See eigen_degenerate.R.",
  "kind 1 = A[i, j], 2 = eigenvalue i (descending), 3 = eigenvector matrix [i, j].",
  paste0("Source: ", R.version.string))), con)
write.csv(do.call(rbind, rows), con, row.names = FALSE, quote = FALSE)
close(con)
