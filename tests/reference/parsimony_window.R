# The six-taxon matrix of the parsimony window's tests and its most
# parsimonious length (Fitch) by phangorn's branch and bound.
# Run by hand from the repository root: Rscript tests/reference/parsimony_window.R
# Needs the Debian packages r-base-core and r-cran-phangorn.
suppressMessages(library(phangorn))
m <- rbind(a = c(0, 0, 0, 1, 1, 0, 0, 1),
           b = c(0, 0, 1, 1, 1, 0, 1, 0),
           c = c(1, 1, 1, 0, 1, 0, 1, 0),
           d = c(1, 1, 0, 0, 0, 1, 1, 1),
           e = c(1, 0, 1, 0, 0, 1, 0, 1),
           f = c(0, 1, 1, 1, 0, 1, 0, 0))
d <- phyDat(m, type = "USER", levels = c(0, 1))
best <- bab(d, trace = 0)
con <- file("tests/data/multivariate/parsimony_window_r.tsv", "w")
writeLines(sprintf("# phangorn %s, R %s: parsimony(bab(d), d) of the matrix below and the number of trees bab keeps", packageVersion("phangorn"),
                   getRversion()), con)
for (r in rownames(m)) writeLines(paste(c(r, m[r, ]), collapse = "\t"), con)
writeLines(sprintf("length\t%d", as.integer(min(parsimony(best, d)))), con)
writeLines(sprintf("trees\t%d", if (inherits(best, "multiPhylo")) length(best) else 1L), con)
close(con)
