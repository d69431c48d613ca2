# Reference values of the diversity profiles: vegan's Hill numbers of every
# plot of t(BCI) at the orders 0, 0.04, ..., 3.96.
#   Rscript tests/reference/divprofile.R   (from the repository root)
suppressMessages(library(vegan))
data(BCI)
out <- "tests/data/diversity"
scales <- seq(0, 3.96, 0.04)
h <- as.matrix(renyi(BCI, scales = scales, hill = TRUE))  # plots in rows
con <- file(file.path(out, "renyi.csv"), "w")
writeLines(c(sprintf("# vegan::renyi(BCI, scales = seq(0, 3.96, 0.04), hill = TRUE); vegan %s, %s",
                     packageVersion("vegan"), R.version.string),
             "# one row per order k = 1..100, one column per plot of t(BCI)"), con)
write.table(formatC(t(h), digits = 17, format = "g"), con, sep = ",", quote = FALSE,
            row.names = FALSE, col.names = FALSE)
close(con)
