# Reference values for principal coordinates, ISOMAP and the test of
# multivariate dispersion.
# Run by hand from the repository root: Rscript tests/reference/multivariate_pcoa.R
# Needs the Debian packages r-base-core and r-cran-vegan.
#
# eurodist.csv: datasets::eurodist as a full 21 x 21 matrix.
# dune.csv: vegan::dune with dune.env$Management as 1..4 in order of first
#   appearance (last column).
# swissroll.csv: the 300-point swiss roll below.
# pcoa_r.csv, one value a row: case, kind, i, j, value.
#   kind 1 eigenvalue i; 2 coordinate of row i on axis j (points);
#   3 a summary number i (case-specific, listed below).
#   case 1 eurodist, cmdscale(eurodist, k = 20, eig = TRUE): eig, points of axes 1..4
#   case 2..5 dune, vegdist(dune) (Bray-Curtis), double-centred -d^c / 2 for
#     c = 2, 1, 4, 6: eig from eigen() (case 2 also cmdscale's points, axes 1..4)
#   case 6 swiss roll, vegan::isomap(dist(x), k = 10, ndim = 2): eig, points
#   case 7 iris[, 1:4] by Species, anova(betadisper(dist(x), Species,
#     type = "centroid", bias.adjust = FALSE)): kind 3: 1 SSB, 2 df1, 3 MSB, 4 F,
#     5 SSW, 6 df2, 7 MSW; kind 4 pairwise F (the squared t) of groups (i, j); kind 5 pairwise
#     permutation p of permutest(pairwise = TRUE, permutations = 9999)
#   case 8 dune by Management, Bray-Curtis: kind 3: 1 F by the positive axes,
#     at most min(M, N), as the program takes them; 2 betadisper's F (all axes)

suppressMessages(library(vegan))
out <- "tests/data/multivariate"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
num <- function(x) sprintf("%.17g", x)
rows <- list()
put <- function(case, kind, i, j, value) rows[[length(rows) + 1]] <<- c(case, kind, i, j, value)
header <- function(con, call) writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
write_matrix <- function(file, call, m) {
  con <- file(file.path(out, file), "w")
  header(con, call)
  writeLines(paste(colnames(m), collapse = ","), con)
  for (i in seq_len(nrow(m))) writeLines(paste(num(m[i, ]), collapse = ","), con)
  close(con)
}
centred_eigen <- function(d, c) {
  b <- -as.matrix(d)^c / 2
  n <- nrow(b)
  j <- diag(n) - 1 / n
  eigen(j %*% b %*% j, symmetric = TRUE)
}

# eurodist
e <- as.matrix(eurodist)
colnames(e) <- paste0("d", 1:21)
write_matrix("eurodist.csv", "as.matrix(datasets::eurodist)", e)
cm <- suppressWarnings(cmdscale(eurodist, k = 20, eig = TRUE))
for (i in seq_along(cm$eig)) put(1, 1, i, 0, cm$eig[i])
for (i in 1:21) for (j in 1:4) put(1, 2, i, j, cm$points[i, j])

# dune
data(dune); data(dune.env)
mg <- as.character(dune.env$Management)
mgcode <- match(mg, unique(mg))
dm <- cbind(as.matrix(dune), Management = mgcode)
write_matrix("dune.csv", paste0("vegan::dune, dune.env$Management as 1..4 by first appearance (",
                                paste(unique(mg), collapse = " "), ")"), dm)
bc <- vegdist(dune)
cases <- c(2, 1, 4, 6)
for (k in seq_along(cases)) {
  ev <- centred_eigen(bc, cases[k])$values
  for (i in seq_along(ev)) put(1 + k, 1, i, 0, ev[i])
}
cd <- cmdscale(bc, k = 4, eig = TRUE)
for (i in 1:20) for (j in 1:4) put(2, 2, i, j, cd$points[i, j])

# swiss roll
set.seed(1)
t <- 1.5 * pi * (1 + 2 * runif(300))
h <- 21 * runif(300)
x <- cbind(x = t * cos(t), y = h, z = t * sin(t))
write_matrix("swissroll.csv", "set.seed(1); t <- 1.5*pi*(1 + 2*runif(300)); h <- 21*runif(300); (t cos t, h, t sin t)", x)
iso <- isomap(dist(x), k = 10, ndim = 2)
for (i in 1:10) put(6, 1, i, 0, iso$eig[i])
for (i in 1:300) for (j in 1:2) put(6, 2, i, j, iso$points[i, j])

# iris dispersion
bd <- betadisper(dist(iris[, 1:4]), iris$Species, type = "centroid", bias.adjust = FALSE)
a <- anova(bd)
s <- c(a[1, 2], a[1, 1], a[1, 3], a[1, 4], a[2, 2], a[2, 1], a[2, 3])
for (i in 1:7) put(7, 3, i, 0, s[i])
lv <- levels(iris$Species)
set.seed(42)
pt <- permutest(bd, pairwise = TRUE, permutations = 9999)
pf <- pt$statistic
pp <- pt$pairwise$permuted
for (g1 in 1:3) for (g2 in seq_len(g1 - 1)) {
  nm <- paste0(lv[g2], "-", lv[g1])
  put(7, 4, g1, g2, pf[[paste0(nm, " (t)")]]^2)
  put(7, 5, g1, g2, pp[[nm]])
}

# dune dispersion by the program's rule: positive axes only, at most min(M, N)
ce <- centred_eigen(bc, 2)
K <- min(nrow(dune), ncol(dune))
while (K > 0 && ce$values[K] < 1e-30) K <- K - 1
X <- ce$vectors[, 1:K] %*% diag(sqrt(ce$values[1:K]))
g <- factor(mgcode)
cen <- apply(X, 2, function(col) ave(col, g))
z <- sqrt(rowSums((X - cen)^2))
fz <- anova(lm(z ~ g))
put(8, 3, 1, 0, fz[1, 4])
put(8, 3, 2, 0, anova(betadisper(bc, g, type = "centroid", bias.adjust = FALSE))[1, 4])

con <- file(file.path(out, "pcoa_r.csv"), "w")
header(con, "cmdscale, eigen, vegan::isomap, betadisper, permutest (see tests/reference/multivariate_pcoa.R)")
writeLines("case,kind,i,j,value", con)
for (r in rows) writeLines(paste(num(r), collapse = ","), con)
close(con)
