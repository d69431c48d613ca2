# Standard normal distribution function for the scaling tests: R pnorm on
# z = -6 .. 6 in steps of 0.01. Writes tests/data/stratigraphy/rasc_pnorm.txt.
# Run from the top folder: Rscript tests/reference/rasc_pnorm.R
z <- round(seq(-6, 6, by = 0.01), 2)
out <- file("tests/data/stratigraphy/rasc_pnorm.txt", "w")
writeLines(sprintf("# pnorm(z), %s", R.version.string), out)
writeLines(sprintf("%.2f %.17g", z, pnorm(z)), out)
close(out)
