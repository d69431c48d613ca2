# Quadrat counts of three BCI species (vegan): vegan::dispindmorisita's imor
# (Id), muni (Mu), mclu (Mc) and imst (Ip), and the two-sided F test
# F = (Id (N - 1) + n - N) / (n - 1) on n - 1 and 99999 degrees of freedom
# by pf. Run: Rscript tests/reference/quadratcount.R
suppressMessages(library(vegan))
data(BCI)
s <- names(sort(colSums(BCI), decreasing = TRUE))[c(1, 5, 20)]
d <- dispindmorisita(BCI[, s])
out <- file("tests/data/geometry/quadrat.csv", "w")
writeLines(c(sprintf("# BCI species %s; set rows: species k, count of quadrat i", paste(s, collapse = ", ")),
             "# stat rows: species k, Id, Mu, Mc, Ip, F, p (two-sided pf)",
             sprintf("# source: %s, vegan %s (tests/reference/quadratcount.R)", R.version.string, packageVersion("vegan")),
             "kind,k,a,b,c,d,e,f"), out)
for (k in 1:3) {
  x <- BCI[, s[k]]; n <- length(x); N <- sum(x)
  writeLines(sprintf("0,%d,%d,%d,0,0,0,0", k, seq_along(x), x), out)
  F <- (d$imor[k] * (N - 1) + n - N) / (n - 1)
  m <- 2 * pf(F, n - 1, 99999, lower.tail = FALSE)
  p <- if (m > 1) 2 - m else m
  writeLines(sprintf("1,%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", k, d$imor[k], d$muni[k], d$mclu[k], d$imst[k], F, p), out)
}
close(out)
