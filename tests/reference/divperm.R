# Reference p values of the diversity permutation test: plots 1 and 2 of
# t(BCI), eleven statistics (plain versions) of 99,999 random tables from
# r2dtable with the observed taxon and plot totals; p = (k + 1) / (B + 1), k the
# tables whose absolute difference is at least the observed one.
#   Rscript tests/reference/divperm.R   (from the repository root)
data(BCI, package = "vegan")
set.seed(1)
out <- "tests/data/diversity"
B <- 99999
source("tests/reference/divperm_stats.R")
tab <- cbind(as.numeric(BCI[1, ]), as.numeric(BCI[2, ]))
tab <- tab[rowSums(tab) > 0, ]
obs <- abs(stats(tab[, 1]) - stats(tab[, 2]))
k <- numeric(11)
for (t in r2dtable(B, rowSums(tab), colSums(tab))) {
  d <- abs(stats(t[, 1]) - stats(t[, 2]))
  k <- k + (d >= obs)
}
p <- (k + 1) / (B + 1)
con <- file(file.path(out, "divperm.csv"), "w")
writeLines(sprintf("# p of plots 1 and 2 of t(BCI) from %d r2dtable tables, set.seed(1); %s; statistic,p", B,
                   R.version.string), con)
write.table(data.frame(c("S", "N", "D", "H", "E", "Simpson", "Menhinick", "Margalef", "J", "Fisher", "Berger"), p),
            con, sep = ",", quote = FALSE, row.names = FALSE, col.names = FALSE)
close(con)
