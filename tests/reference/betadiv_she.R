# Reference values of beta diversity and SHE analysis.
#  - betadiv.csv: vegan::betadiver of every pair of sites of dune ("w", "c",
#    "t", "-2", "-3", and "I" / log(10)), and the eight global indices of
#    t(dune) (sites in column order) computed by hand;
#  - she.csv: for the plots of t(BCI) pooled one after another, N, ln N,
#    ln S (specnumber) and H (vegan::diversity) of the pooled counts.
#   Rscript tests/reference/betadiv_she.R   (from the repository root)
suppressMessages(library(vegan))
data(dune); data(BCI)
g <- function(x) formatC(x, digits = 17, format = "g")
stamp <- sprintf("vegan %s, %s", packageVersion("vegan"), R.version.string)
lines <- paste("# betadiver of dune and hand global indices;", stamp, "; kind,i,j,value")
for (m in c("w", "c", "t", "-2", "-3", "I")) {
  d <- as.matrix(betadiver(dune, m))
  if (m == "I") d <- d / log(10)
  for (i in 2:nrow(d)) for (j in 1:(i - 1)) lines <- c(lines, paste(m, i, j, g(d[i, j]), sep = ","))
}
P <- t(dune > 0)  # taxa x sites
K <- ncol(P); alpha <- colSums(P); e <- rowSums(P); S <- sum(e > 0); abar <- mean(alpha); Tt <- sum(e)
gl <- sum(sapply(2:K, function(j) sum(P[, j] != P[, j - 1])))
glob <- c(S / abar - 1, (S / abar - 1) / (K - 1), gl / 2,
          log10(Tt) - sum(e[e > 0] * log10(e[e > 0])) / Tt - sum(alpha * log10(alpha)) / Tt,
          gl / (2 * abar), gl / (2 * abar * (K - 1)), (S / max(alpha) - 1) / (K - 1), 1 - max(alpha) / S)
lines <- c(lines, paste("global", seq_along(glob), 0, g(glob), sep = ","))
writeLines(lines, "tests/data/diversity/betadiv.csv")

cum <- apply(as.matrix(BCI), 2, cumsum)  # row i: plots 1..i pooled
she <- data.frame(N = rowSums(cum), lnN = log(rowSums(cum)), lnS = log(specnumber(cum)), H = diversity(cum))
she$lnE <- she$H - she$lnS
con <- file("tests/data/diversity/she.csv", "w")
writeLines(paste("# BCI plots pooled in order: N, ln N, ln S (specnumber), H (diversity), ln E;", stamp), con)
write.table(format(she, digits = 17), con, sep = ",", quote = FALSE, row.names = FALSE, col.names = FALSE)
close(con)

# she_fractional.csv: fractional counts (taxa in rows, samples in columns)
# pooled in order: H (vegan::diversity, proportions of the real totals), ln S.
X <- rbind(c(1.5, 0.4, 2.2), c(1.5, 3.7, 0), c(0, 0.6, 1.25))
cumx <- apply(t(X), 2, cumsum)
con <- file("tests/data/diversity/she_fractional.csv", "w")
writeLines(c(paste("# taxa rows 1.5 0.4 2.2 / 1.5 3.7 0 / 0 0.6 1.25 pooled by column: H (diversity), ln S;", stamp)), con)
write.table(format(data.frame(H = diversity(cumx), lnS = log(specnumber(cumx))), digits = 17), con, sep = ",",
            quote = FALSE, row.names = FALSE, col.names = FALSE)
close(con)
