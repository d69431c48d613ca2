# Reference values of taxonomic distinctness on dune with dune.taxon (Genus,
# Family, Order, Superorder, Subclass as the five levels, the genus lowest):
#  - vegan::taxondive(dune, taxa2dist(dune.taxon, varstep = FALSE)) D and Dstar of
#    every site (on vegan's scale: our values times 100/6);
#  - for site 1, the 2.5 % and 97.5 % quantiles of the diversity and the
#    distinctness (weights 1..6 as the first shared level) over 99,999
#    subsamples of the site's size drawn with sample() from the pooled
#    individuals of all sites.
# Also writes dune_taxon.csv (the five label columns).
#   Rscript tests/reference/distinct.R   (from the repository root)
suppressMessages(library(vegan))
data(dune); data(dune.taxon)
set.seed(5)
tx <- dune.taxon[colnames(dune), c("Genus", "Family", "Order", "Superorder", "Subclass")]
write.csv(data.frame(species = rownames(tx), tx), "tests/data/diversity/dune_taxon.csv", row.names = FALSE, quote = FALSE)
td <- taxondive(dune, taxa2dist(dune.taxon, varstep = FALSE))
M <- ncol(dune); L <- ncol(tx)
W <- matrix(L + 1, M, M)
for (i in 1:M) for (j in 1:M) {
  k <- which(as.character(unlist(tx[i, ])) == as.character(unlist(tx[j, ])))
  if (length(k)) W[i, j] <- min(k)
}
diag(W) <- 0
ind <- function(x) {
  wxx <- sum(W * outer(x, x)) / 2; xx <- (sum(x)^2 - sum(x^2)) / 2
  c(wxx / (xx + sum(x * (x - 1)) / 2), wxx / xx)
}
pool <- rep(seq_len(M), colSums(dune))
n <- sum(dune[1, ])
reps <- t(replicate(99999, ind(tabulate(sample(pool, n), M))))
q <- c(quantile(reps[, 1], c(0.025, 0.975)), quantile(reps[, 2], c(0.025, 0.975)))
g <- function(x) formatC(x, digits = 17, format = "g")
writeLines(c(sprintf("# taxondive D, Dstar per site; then site-1 quantiles (D lo, D hi, D* lo, D* hi); vegan %s, %s",
                     packageVersion("vegan"), R.version.string),
             paste(g(td$D), g(td$Dstar), sep = ","), paste(g(q), collapse = ",")),
           "tests/data/diversity/distinct.csv")
print(head(cbind(td$D, td$Dstar))); print(q)
