# The test of multivariate dispersion on a Bray-Curtis index with more
# positive principal axes than columns: 12 rows of 3 counts in 3 groups of 4.
# Reference F: vegan::betadisper (type "centroid", no bias adjustment) on the
# Euclidean distances of the coordinates on every axis whose eigenvalue of the
# double-centred -d^2 / 2 exceeds 1e-8 of the largest, that is the positive
# axes alone; and the F of the first three of them, which a cap at the number
# of columns would keep.
# Run from the repository root: Rscript tests/reference/permdisp_axes.R
# Needs r-base-core and r-cran-vegan. Writes tests/data/multivariate/permdisp_axes.csv:
# kind 0 rows: the counts a, b, c and the group d of one row; kind 1: a the
# number of positive axes, b betadisper's F on them, c the F on three axes.
suppressMessages(library(vegan))
set.seed(11)
x <- matrix(rpois(36, rep(c(3, 8, 15), each = 12)), 12, 3)
x[x == 0] <- 1
g <- rep(1:3, each = 4)
bc <- vegdist(x)
n <- nrow(x)
j <- diag(n) - 1 / n
e <- eigen(j %*% (-as.matrix(bc)^2 / 2) %*% j, symmetric = TRUE)
keep <- e$values > 1e-8 * e$values[1]
fOf <- function(k) {
  X <- e$vectors[, k, drop = FALSE] %*% diag(sqrt(e$values[k]), nrow = length(k))
  anova(betadisper(dist(X), factor(g), type = "centroid", bias.adjust = FALSE))[1, 4]
}
out <- file("tests/data/multivariate/permdisp_axes.csv", "w")
writeLines(c(sprintf("# source: %s, vegan %s", R.version.string, packageVersion("vegan")),
             "# call: anova(betadisper(dist(X), g, type = 'centroid', bias.adjust = FALSE)), X the positive principal coordinates of vegdist(x) (see tests/reference/permdisp_axes.R)",
             "kind,a,b,c,d"), out)
writeLines(sprintf("0,%d,%d,%d,%d", x[, 1], x[, 2], x[, 3], g), out)
writeLines(sprintf("1,%d,%.17g,%.17g,0", sum(keep), fOf(which(keep)), fOf(1:3)), out)
close(out)
