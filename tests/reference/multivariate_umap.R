# Reference values for the spectral embedding and one gradient step of UMAP.
# Run by hand from the repository root: Rscript tests/reference/multivariate_umap.R
# Needs the Debian package r-base-core.
#
# The graph is built in R by the program's rule: squared Euclidean distances;
# each row links its k nearest other rows (the lowest index first on equal
# distances), both ways; the normalised Laplacian
# L = I - D^-1/2 A D^-1/2; eigen(symmetric = TRUE); coordinates from the
# eigenvectors of the second- and third-smallest eigenvalues (sign free).
# umap_r.csv, one value a row: case, kind, i, j, value.
#   case 1 iris[, 1:4], k = 50: kind 1 coordinate j of row i.
#   case 2 the 600 x 3 table umap600.csv, k = 61: kind 1 the same.
#   case 1 also: kind 2 the gradient G[i][j] at the spectral start, kind 3 the
#     summed cross-entropy at the start, with a = 1.27116, b = 1.07245 and
#     P from 15 neighbours (rho, 20-step bisection of [0, 1000] keeping the
#     last midpoint, arithmetic-mean symmetrisation).

out <- "tests/data/multivariate"
num <- function(x) sprintf("%.17g", x)
rows <- list()
put <- function(case, kind, i, j, value) rows[[length(rows) + 1]] <<- c(case, kind, i, j, value)

spectral <- function(d, k) {
  n <- nrow(d)
  A <- matrix(0, n, n)
  for (i in 1:n) {
    o <- order(replace(d[i, ], i, Inf), seq_len(n))
    nb <- o[seq_len(min(k, n - 1))]
    A[i, nb] <- 1; A[nb, i] <- 1
  }
  deg <- rowSums(A)
  L <- diag(n) - A / sqrt(outer(deg, deg))
  e <- eigen(L, symmetric = TRUE)
  e$vectors[, c(n - 1, n - 2)]
}

x1 <- as.matrix(iris[, 1:4])
d1 <- as.matrix(dist(x1))^2
y1 <- spectral(d1, 50)
for (i in 1:150) for (j in 1:2) put(1, 1, i, j, y1[i, j])

set.seed(3)
x2 <- matrix(rnorm(600 * 3), 600, 3)
x2[, 1] <- x2[, 1] + rep(c(0, 4, 8), each = 200)
colnames(x2) <- c("a", "b", "c")
con <- file(file.path(out, "umap600.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string), "# call: set.seed(3); 600 x 3 normal, column a shifted by 0, 4, 8 per 200 rows"), con)
writeLines("a,b,c", con)
for (i in 1:600) writeLines(paste(num(x2[i, ]), collapse = ","), con)
close(con)
y2 <- spectral(as.matrix(dist(x2))^2, 61)
for (i in 1:600) for (j in 1:2) put(2, 1, i, j, y2[i, j])

# One gradient step's formulas at the spectral start of iris.
n <- 150; a <- 1.27116; b <- 1.07245
rho <- apply(d1 + diag(Inf, n), 1, min)
R <- matrix(0, n, n)
for (i in 1:n) {
  lo <- 0; hi <- 1000
  for (s in 1:20) {
    sigma <- (lo + hi) / 2
    kk <- 2^sum(exp(-pmax(0, d1[i, ] - rho[i]) / sigma))
    if (kk < 15) lo <- sigma else hi <- sigma
    if (abs(15 - kk) <= 1e-5) break
  }
  R[i, ] <- exp(-pmax(0, d1[i, ] - rho[i]) / sigma)
}
P <- (R + t(R)) / 2
Y <- y1
s <- as.matrix(dist(Y))^2
W <- 1 / (1 + a * s^b)
Z <- 1 / (s + 0.001)
Q <- (1 - P) %*% Z
diag(Q) <- 0
Q <- Q / rowSums(Q)
F <- (s + 1e-8)^(b - 1) * (a * P) - Q
G <- matrix(0, n, 2)
for (k in 1:2) G[, k] <- 2 * b * rowSums(outer(Y[, k], Y[, k], "-") * F * W)
for (i in 1:n) for (j in 1:2) put(1, 2, i, j, G[i, j])
q <- 1 / (1 + a * s^b)
put(1, 3, 0, 0, sum(-P * log(q + 0.01) - (1 - P) * log(1 - q + 0.01)))

con <- file(file.path(out, "umap_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string), "# call: see tests/reference/multivariate_umap.R", "case,kind,i,j,value"), con)
for (r in rows) writeLines(paste(c(r[1:4], num(r[5])), collapse = ","), con)
close(con)
