# Reference values of the three-dimensional landmark windows.
# Run by hand from the repository root with Debian's r-base-core and r-cran-shapes:
#   Rscript tests/reference/landmarks3d.R
# Writes, under tests/data/geometry/:
#   landmarks3d_data.csv  set, group, x, c1..c72 (NA past the set's width):
#     set 1 dna.dat aligned by procGPA, flattened to x1, y1, z1, ... (30 x 66);
#     set 2 brains raw landmarks 1 to 7 (58 x 21), x = age;
#     set 3 brains aligned by procGPA (58 x 72), x = log centroid size of the raw
#           configurations, group = sex (1 f, 2 m).
#   landmarks3d.csv  case, kind, i, j, value:
#     case 1 (set 1, prcomp): kind 1 eigenvalue i; kind 2 loading of coordinate i on
#       component j (j <= 4, each column reflected to a non-negative sum); kind 3 the
#       view's target coordinate i at score 0.5: j = 1 component 1, j = 2 component 1
#       times sqrt(eigenvalue 1), j = 3 component 2, j = 4 component 2 scaled;
#       kind 4 i = 1..4 the column sums of the loadings (signs undecided near 0).
#     case 2 (set 2, coordinates 1 to 18 on age): kind 1 coordinate i: j = 1 slope,
#       2 its error, 3 intercept, 4 its error, 5 r, 6 p of cor.test; kind 2 i = 1 Wilks'
#       lambda, 2 approx F, 3 df1, 4 df2, 5 p of summary(manova, test = "Wilks").
#     case 3 (set 3, common allometric component, s = log size, groups by sex):
#       kind 1 a[i]; kind 2 eigenvalue i of prcomp(R); kind 3 loading of coordinate i
#       on RSC j (j <= 3, reflected to a non-negative sum).
suppressMessages(library(shapes))
options(rgl.useNULL = TRUE)

flatten <- function(a) t(apply(a, 3, function(m) as.vector(t(m))))
out <- NULL
put <- function(case, kind, i, j, v) out <<- rbind(out, data.frame(case, kind, i, j, v))
data(dna.dat); data(brains)

# PCA of the aligned dna configurations.
D <- flatten(procGPA(dna.dat)$rotated)
pr <- prcomp(D)
V <- pr$rotation
sums <- colSums(V)
V <- sweep(V, 2, ifelse(sums < 0, -1, 1), "*")
d <- pr$sdev^2
put(1, 1, seq_along(d), 0, d)
for (k in 1:4) put(1, 2, seq_len(nrow(V)), k, V[, k])
m <- colMeans(D)
for (k in 1:2) {
  put(1, 3, seq_along(m), 2 * k - 1, m + 0.5 * V[, k])
  put(1, 3, seq_along(m), 2 * k, m + 0.5 * sqrt(d[k]) * V[, k])
}
put(1, 4, 1:4, 0, sums[1:4])

# Regression of the raw coordinates of landmarks 1 to 6 on age.
B <- flatten(brains$x)[, 1:21]
age <- brains$age
Y <- B[, 1:18]
for (j in seq_len(ncol(Y))) {
  s <- summary(lm(Y[, j] ~ age))$coefficients
  ct <- cor.test(age, Y[, j])
  put(2, 1, j, 1:6, c(s[2, 1], s[2, 2], s[1, 1], s[1, 2], unname(ct$estimate), ct$p.value))
}
st <- summary(manova(lm(Y ~ age)), test = "Wilks")$stats
put(2, 2, 1:5, 0, c(st[1, "Wilks"], st[1, "approx F"], st[1, "num Df"], st[1, "den Df"], st[1, "Pr(>F)"]))

# Common allometric component of the aligned brains, groups by sex.
A <- flatten(procGPA(brains$x)$rotated)
s <- log(apply(brains$x, 3, centroid.size))
grp <- as.integer(brains$sex)
X <- A - apply(A, 2, function(col) ave(col, grp))
X <- sweep(X, 2, colMeans(X))
a <- colSums(X * s)
a <- a / sqrt(sum(a^2))
put(3, 1, seq_along(a), 0, a)
R <- X - (X %*% a) %*% t(a)
pc <- prcomp(R)
W <- pc$rotation
W <- sweep(W, 2, ifelse(colSums(W) < 0, -1, 1), "*")
put(3, 2, seq_along(pc$sdev), 0, pc$sdev^2)
for (k in 1:3) put(3, 3, seq_len(nrow(W)), k, W[, k])

version <- sprintf("# source: %s, shapes %s\n", R.version.string, packageVersion("shapes"))
f <- file("tests/data/geometry/landmarks3d_data.csv", "w")
cat(version, file = f)
cat("# call: tests/reference/landmarks3d.R (dna.dat procGPA; brains raw with age; brains procGPA",
    "with log centroid sizes and sex)\n", file = f)
cat("set,group,x,", paste0("c", 1:72, collapse = ","), "\n", sep = "", file = f)
wr <- function(set, X, x, g) for (i in seq_len(nrow(X))) {
  v <- c(sprintf("%.17g", X[i, ]), rep("NA", 72 - ncol(X)))
  cat(set, ",", g[i], ",", sprintf("%.17g", x[i]), ",", paste(v, collapse = ","), "\n", sep = "", file = f)
}
wr(1, D, rep(0, nrow(D)), rep(0, nrow(D)))
wr(2, B, age, rep(0, nrow(B)))
wr(3, A, s, grp)
close(f)
f <- file("tests/data/geometry/landmarks3d.csv", "w")
cat(version, file = f)
cat("# call: tests/reference/landmarks3d.R (prcomp; lm, cor.test, summary(manova, test = \"Wilks\"); prcomp of the",
    "CAC residuals)\n", file = f)
cat("case,kind,i,j,value\n", file = f)
cat(sprintf("%d,%d,%d,%d,%.17g\n", out$case, out$kind, out$i, out$j, out$v), sep = "", file = f)
close(f)
