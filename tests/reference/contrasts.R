# Reference values for the independent contrasts.
# Run by hand from the repository root: Rscript tests/reference/contrasts.R
# Needs the Debian packages r-base-core and r-cran-ape.
#
# contrasts_pic.tsv, tab-separated: node, contrast (full precision), the
# contrasts of ape::pic(X, tree) on the primate tree and X values of ape's
# own pic example, with the tips numbered 1 to 5 in the order
# Homo, Pongo, Macaca, Ateles, Galago (the program's taxon numbers).

suppressMessages(library(ape))
out <- "tests/data/multivariate"
tree <- read.tree(text = "((((Homo:0.21,Pongo:0.21):0.28,Macaca:0.49):0.13,Ateles:0.62):0.38,Galago:1.00);")
X <- c(4.09434, 3.61092, 2.37024, 2.02815, -1.46968)
names(X) <- c("Homo", "Pongo", "Macaca", "Ateles", "Galago")
p <- pic(X, tree)
con <- file(file.path(out, "contrasts_pic.tsv"), "w")
writeLines(sprintf("# ape %s, R %s: pic(X, tree), primate example of ?pic", packageVersion("ape"),
                   getRversion()), con)
for (k in seq_along(p)) writeLines(sprintf("%s\t%.17g", names(p)[k], p[k]), con)
close(con)
