# Exact permutation p of the Mantel test on seven objects: every one of the
# 5040 orders of the first matrix's objects is enumerated and the share whose
# correlation is at least the observed one (within a relative 1e-9) is the
# exact p that a test drawing uniform, independent permutations estimates.
# Run by hand from the repository root: Rscript tests/reference/mantel_exact.R
# Needs the Debian packages r-base-core and r-cran-vegan.
#
# mantel_exact.csv: rows "x" (block 1: dune's sites 12 to 18, its first
# twelve species, Bray-Curtis), rows "y" (block 2: dune.env's A1 of those
# sites, Euclidean), then "r,<vegan::mantel statistic>" and "p,<exact p>".
suppressMessages(library(vegan))
data(dune)
data(dune.env)
x <- as.matrix(dune[12:18, 1:12])
y <- dune.env$A1[12:18]
d1 <- as.matrix(vegdist(x, "bray"))
d2 <- as.matrix(dist(y))
r <- mantel(as.dist(d1), as.dist(d2), permutations = 0)$statistic
perms <- function(v) {
  if (length(v) == 1) return(matrix(v, 1))
  do.call(rbind, lapply(seq_along(v), function(i) cbind(v[i], perms(v[-i]))))
}
P <- perms(1:7)
lt <- lower.tri(d2)
stat <- apply(P, 1, function(o) cor(d1[o, o][lt], d2[lt]))
p <- mean(stat >= r - 1e-9 * abs(r))
f <- "tests/data/multivariate/mantel_exact.csv"
cat(sprintf("# Mantel exact p by enumeration of all %d orders; R %s, vegan %s (tests/reference/mantel_exact.R)\n",
            nrow(P), paste(R.version$major, R.version$minor, sep = "."), packageVersion("vegan")), file = f)
for (i in 1:7) cat("x,", paste(x[i, ], collapse = ","), "\n", sep = "", file = f, append = TRUE)
for (i in 1:7) cat(sprintf("y,%.17g\n", y[i]), file = f, append = TRUE)
cat(sprintf("r,%.17g\np,%.17g\n", r, p), file = f, append = TRUE)
