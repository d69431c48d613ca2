# Reference values of the landmark regression on one variable and of the
# common allometric component.
# Run by hand from the repository root with Debian's r-base-core and r-cran-shapes:
#   Rscript tests/reference/landmarks_regression.R
# Writes, under tests/data/geometry/:
#   landmarks_regression_data.csv  set, group, x, c1..c16 (NA past the set's width):
#     set 1 qset2.dat raw (23 x 12), x = log(centroid.size);
#     set 2 qlet2.dat raw, set 3 qcet2.dat raw (same layout, for the demo);
#     set 4 gorf.dat aligned by procGPA (30 x 16), x = log centroid size of the raw
#           configurations;
#     set 5 apes aligned together by procGPA (167 x 16), x = centroid size of the
#           raw configurations (not logged), group = as.integer(apes$group);
#     sets 6 and 7 three groups of 8 with four landmarks: shapes a line in size within
#           each group, without and with noise (sd 0.01).
#   landmarks_regression.csv  case, kind, i, j, value:
#     case 1 (set 1, lm(Y ~ x) per coordinate, cor.test, manova):
#       kind 1 coordinate i: j = 1 slope, 2 its error, 3 intercept, 4 its error, 5 r, 6 p of cor.test;
#       kind 2 i = 1 Wilks' lambda, 2 approx F, 3 df1, 4 df2, 5 p, 6 R2 = tr H / (tr H + tr E),
#              7 MSE = tr E / (p (M - 2))  (H, E from the fitted values and residuals of lm);
#     case 2 (set 5, common allometric component, s = log(size)):
#       kind 1 a[i] = the unit vector along sum_i s_i X_i, X centred within groups;
#       kind 2 eigenvalue i of prcomp(R), R = X with its component along a removed;
#       kind 3 loading of coordinate i on RSC j (each column reflected to a non-negative sum);
#       kind 4 score of specimen i on component j: j = 1 the CAC (centred coordinates . a),
#              j = k + 1 RSC k (centred coordinates . loadings);
#       kind 5 i = 1: 1 - sum RSS / sum TSS of lm(X ~ sw) over all coordinates, sw = s
#              centred within groups (the pooled within-group regression).
#     case 3 (set 4): kind 1 i = 1 1 when summary(manova) refuses, the message in the header.
#     cases 4 and 5 (sets 6 and 7, sizes not logged): kind 5 i = 1 the pooled within-group R2.
suppressMessages(library(shapes))
options(rgl.useNULL = TRUE)

flatten <- function(a) t(apply(a, 3, function(m) as.vector(t(m))))
out <- NULL
put <- function(case, kind, i, j, v) out <<- rbind(out, data.frame(case, kind, i, j, v))

data(qset2.dat); data(qlet2.dat); data(qcet2.dat); data(gorf.dat); data(apes)
logsize <- function(a) log(apply(a, 3, centroid.size))

# Regression of the raw qset2 coordinates on log centroid size.
Y <- flatten(qset2.dat)
x <- logsize(qset2.dat)
for (j in seq_len(ncol(Y))) {
  s <- summary(lm(Y[, j] ~ x))$coefficients
  ct <- cor.test(x, Y[, j])
  put(1, 1, j, 1:6, c(s[2, 1], s[2, 2], s[1, 1], s[1, 2], unname(ct$estimate), ct$p.value))
}
fit <- lm(Y ~ x)
st <- summary(manova(fit), test = "Wilks")$stats
E <- crossprod(residuals(fit))
F0 <- sweep(fitted(fit), 2, colMeans(Y))
H <- crossprod(F0)
p <- ncol(Y); M <- nrow(Y)
put(1, 2, 1:7, 0, c(st[1, "Wilks"], st[1, "approx F"], st[1, "num Df"], st[1, "den Df"], st[1, "Pr(>F)"],
                    sum(diag(H)) / (sum(diag(H)) + sum(diag(E))), sum(diag(E)) / (p * (M - 2))))

# gorf aligned: R refuses the test.
G <- flatten(procGPA(gorf.dat)$rotated)
xg <- logsize(gorf.dat)
msg <- tryCatch({ summary(manova(lm(G ~ xg)), test = "Wilks"); "" }, error = function(e) conditionMessage(e))
put(3, 1, 1, 0, as.numeric(nzchar(msg)))

# Common allometric component of the apes.
A <- flatten(procGPA(apes$x)$rotated)
size <- apply(apes$x, 3, centroid.size)
grp <- as.integer(apes$group)
s <- log(size)
X <- A - apply(A, 2, function(col) ave(col, grp))
X <- sweep(X, 2, colMeans(X))
a <- colSums(X * s)
a <- a / sqrt(sum(a^2))
put(2, 1, seq_along(a), 0, a)
R <- X - (X %*% a) %*% t(a)
pr <- prcomp(R)
V <- pr$rotation
V <- sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
put(2, 2, seq_along(pr$sdev), 0, pr$sdev^2)
for (k in seq_len(ncol(V))) put(2, 3, seq_len(nrow(V)), k, V[, k])
C <- sweep(A, 2, colMeans(A))
put(2, 4, seq_len(nrow(C)), 1, C %*% a)
SC <- C %*% V
for (k in seq_len(ncol(V))) put(2, 4, seq_len(nrow(C)), k + 1, SC[, k])
# R2 of the pooled within-group regression: the group-centred shapes on the
# group-centred sizes.
pooledR2 <- function(A, s, grp) {
  X <- A - apply(A, 2, function(col) ave(col, grp))
  fx <- lm(X ~ I(s - ave(s, grp)))
  1 - sum(residuals(fx)^2) / sum(sweep(X, 2, colMeans(X))^2)
}
put(2, 5, 1, 0, pooledR2(A, s, grp))
# Three groups of 8 whose mean sizes differ, four landmarks whose coordinates
# are a group offset plus a line in size within the group (set 6), and the
# same with noise added (set 7).
set.seed(19)
sg <- rep(1:3, each = 8)
ss <- rep(c(1, 2, 3.5), each = 8) + rep(seq(-0.3, 0.4, length.out = 8), 3)
slope <- c(0.2, -0.1, 0.05, 0.3, -0.25, 0.15, 0.1, -0.05)
offset <- matrix(runif(24, -1, 1), 3, 8)
S6 <- offset[sg, ] + outer(ss - ave(ss, sg), slope)
S7 <- S6 + matrix(rnorm(length(S6), sd = 0.01), nrow(S6))
put(4, 5, 1, 0, pooledR2(S6, ss, sg))
put(5, 5, 1, 0, pooledR2(S7, ss, sg))

version <- sprintf("# source: %s, shapes %s\n", R.version.string, packageVersion("shapes"))
f <- file("tests/data/geometry/landmarks_regression_data.csv", "w")
cat(version, file = f)
cat("# call: tests/reference/landmarks_regression.R (raw qset2, qlet2, qcet2 on log centroid size;",
    "gorf procGPA; apes procGPA with centroid sizes)\n", file = f)
cat("set,group,x,", paste0("c", 1:16, collapse = ","), "\n", sep = "", file = f)
wr <- function(set, X, x, g) for (i in seq_len(nrow(X))) {
  v <- c(sprintf("%.17g", X[i, ]), rep("NA", 16 - ncol(X)))
  cat(set, ",", g[i], ",", sprintf("%.17g", x[i]), ",", paste(v, collapse = ","), "\n", sep = "", file = f)
}
wr(1, Y, x, rep(0, nrow(Y)))
wr(2, flatten(qlet2.dat), logsize(qlet2.dat), rep(0, 23))
wr(3, flatten(qcet2.dat), logsize(qcet2.dat), rep(0, 30))
wr(4, G, xg, rep(0, nrow(G)))
wr(5, A, size, grp)
wr(6, S6, ss, sg)
wr(7, S7, ss, sg)
close(f)
f <- file("tests/data/geometry/landmarks_regression.csv", "w")
cat(version, file = f)
cat("# call: tests/reference/landmarks_regression.R (lm, cor.test, summary(manova, test = \"Wilks\"), prcomp);",
    "gorf: ", msg, "\n", file = f)
cat("case,kind,i,j,value\n", file = f)
cat(sprintf("%d,%d,%d,%d,%.17g\n", out$case, out$kind, out$i, out$j, out$v), sep = "", file = f)
close(f)
