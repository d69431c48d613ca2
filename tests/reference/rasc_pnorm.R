# Normal distribution for the scaling tests: R pnorm on z = -6 .. 6 in steps
# of 0.01, and R qnorm on the frequencies k / 40, k = 1 .. 39.
# Writes tests/data/stratigraphy/rasc_pnorm.txt ("z p" lines, then "q f z"
# lines). Run from the top folder: Rscript tests/reference/rasc_pnorm.R
z <- round(seq(-6, 6, by = 0.01), 2)
out <- file("tests/data/stratigraphy/rasc_pnorm.txt", "w")
writeLines(sprintf("# pnorm(z), qnorm(k / 40), %s", R.version.string), out)
writeLines(sprintf("%.2f %.17g", z, pnorm(z)), out)
k <- 1:39
writeLines(sprintf("q %d %.17g", k, qnorm(k / 40)), out)
close(out)
