# Reference values for phylogenetic GLS with Pagel's lambda.
# Run by hand from the repository root: Rscript tests/reference/pgls.R
# Needs the Debian packages r-base-core, r-cran-ape and r-cran-nlme.
#
# The tree is ape::rtree(30) with tips named 1 to 30 (the rows), x and y
# from ape::rTraitCont. The program leaves row 1 out and zeroes both
# branches at the root; here tree1 is the tree with its root edges set to 0
# and tip 1 dropped, and vf holds tree1's root-to-tip lengths.
#
# pgls_tree.tsv: parent, child, edge length, tip label (0 for inner nodes);
#   node numbers are ape's (the root is 31).
# pgls_data.tsv: row, x, y.
# pgls_r.tsv, tab-separated:
#   fit lambda slope intercept se_slope se_intercept
#       nlme::gls(y ~ x, correlation = corPagel(lambda, tree1, fixed = TRUE),
#                 weights = varFixed(~ vf), method = "REML")
#   prof i x y joint resid   at lambda = (i - 1)/1000: the x, y and joint
#       models transcribed from their formulas (pgls_formulas.R), resid the same gls fit's
#       logLik with method = "ML"

suppressMessages({library(ape); library(nlme)})
source("tests/reference/pgls_formulas.R")
set.seed(17)
tree <- rtree(30)
tree$tip.label <- as.character(seq_len(30))
x <- rTraitCont(tree, sigma = 1)
y <- 0.6 * x + rTraitCont(tree, sigma = 0.5)
x <- x[as.character(1:30)]
y <- y[as.character(1:30)]
out <- "tests/data/model"
hdr <- sprintf("# ape %s, nlme %s, R %s; set.seed(17); rtree(30)", packageVersion("ape"), packageVersion("nlme"),
               getRversion())
con <- file(file.path(out, "pgls_tree.tsv"), "w")
writeLines(hdr, con)
for (e in seq_len(nrow(tree$edge))) {
  ch <- tree$edge[e, 2]
  writeLines(sprintf("%d\t%d\t%.17g\t%s", tree$edge[e, 1], ch, tree$edge.length[e],
                     if (ch <= 30) tree$tip.label[ch] else "0"), con)
}
close(con)
con <- file(file.path(out, "pgls_data.tsv"), "w")
writeLines(hdr, con)
for (r in 1:30) writeLines(sprintf("%d\t%.17g\t%.17g", r, x[r], y[r]), con)
close(con)

root <- length(tree$tip.label) + 1
t0 <- tree
t0$edge.length[t0$edge[, 1] == root] <- 0
tree1 <- drop.tip(t0, "1")
rows <- as.character(2:30)
C <- vcv(tree1)[rows, rows]
d <- data.frame(x = x[rows], y = y[rows], vf = diag(C), sp = rows, row.names = rows)
n <- length(rows)

glsfit <- function(lambda, method)
  gls(y ~ x, data = d, correlation = corPagel(lambda, tree1, form = ~ sp, fixed = TRUE),
      weights = varFixed(~ vf), method = method)

con <- file(file.path(out, "pgls_r.tsv"), "w")
writeLines(hdr, con)
for (lambda in c(0, 0.5, 1)) {
  f <- glsfit(lambda, "REML")
  se <- sqrt(diag(vcov(f)))
  writeLines(sprintf("fit\t%g\t%.17g\t%.17g\t%.17g\t%.17g", lambda, coef(f)[2], coef(f)[1], se[2], se[1]), con)
}
for (i in 1:1001) {
  lambda <- (i - 1) / 1000
  p <- pgls_point(C, d$x, d$y, lambda)
  resid <- as.numeric(logLik(glsfit(lambda, "ML")))
  writeLines(sprintf("prof\t%d\t%.17g\t%.17g\t%.17g\t%.17g", i, p[["x"]], p[["y"]], p[["joint"]], resid), con)
}
close(con)
