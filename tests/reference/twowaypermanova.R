# Reference values for the two-way PERMANOVA.
# Run by hand from the repository root: Rscript tests/reference/twowaypermanova.R
# Needs the Debian packages r-base-core, r-cran-mass and r-cran-vegan.
#
# crabs.csv: MASS::crabs, sp (1 B, 2 O), sex (1 F, 2 M) and the five measurements.
# twowaypermanova_r.tsv: term, SS, df, F, p of
#   vegan::adonis2(dist(crabs[, 4:8]) ~ sp * sex, by = "terms", permutations = 9999)
#   (a balanced design, where its sequential sums equal the program's partition).
suppressMessages({library(MASS); library(vegan)})
out <- "tests/data/multivariate"
data(crabs)
hdr <- sprintf("# vegan %s, MASS %s, R %s", packageVersion("vegan"), packageVersion("MASS"), getRversion())
con <- file(file.path(out, "crabs.csv"), "w")
writeLines(hdr, con)
writeLines("sp,sex,FL,RW,CL,CW,BD", con)
for (i in seq_len(nrow(crabs)))
  writeLines(paste(c(as.integer(crabs$sp[i]), as.integer(crabs$sex[i]), format(unlist(crabs[i, 4:8]), digits = 17)),
                   collapse = ","), con)
close(con)
set.seed(1)
a <- adonis2(dist(crabs[, 4:8]) ~ sp * sex, data = crabs, by = "terms", permutations = 9999)
con <- file(file.path(out, "twowaypermanova_r.tsv"), "w")
writeLines(paste(hdr, "adonis2(dist(crabs[, 4:8]) ~ sp * sex, by = \"terms\", permutations = 9999)"), con)
for (k in seq_len(nrow(a)))
  writeLines(sprintf("%s\t%.17g\t%d\t%.17g\t%.17g", rownames(a)[k], a$SumOfSqs[k], a$Df[k], a$F[k], a$`Pr(>F)`[k]), con)
close(con)
