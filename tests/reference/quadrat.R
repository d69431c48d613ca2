# Reference values of quadrat richness on dune (20 sites as samples, 30 taxa):
# vegan::specpool (observed S, jackknife 1 and 2, bootstrap) and a hand
# transcription of the bias-corrected Chao 2 with its variance and the
# jackknife 1 variance.
#   Rscript tests/reference/quadrat.R   (from the repository root)
suppressMessages(library(vegan))
data(dune)
P <- dune > 0; m <- nrow(P); k <- colSums(P)
S <- sum(k > 0); Q1 <- sum(k == 1); Q2 <- sum(k == 2); t <- (m - 1) / m
chao2 <- S + t * Q1 * (Q1 - 1) / (2 * (Q2 + 1))
v <- t * Q1 * (Q1 - 1) / (2 * (Q2 + 1)) + t^2 * Q1 * (2 * Q1 - 1)^2 / (4 * (Q2 + 1)^2) +
  t^2 * Q1^2 * Q2 * (Q1 - 1)^2 / (4 * (Q2 + 1)^4)
u <- apply(P, 1, function(r) sum(r & k == 1))
vj <- t * (sum(u^2) - Q1^2 / m)
sp <- specpool(dune)
out <- c(sp$Species, sp$jack1, sp$jack2, sp$boot, chao2, sqrt(v), sqrt(vj))
writeLines(c(sprintf("# specpool(dune): S, jack1, jack2, boot; hand: chao2, sd chao2, sd jack1; vegan %s, %s",
                     packageVersion("vegan"), R.version.string),
             formatC(out, digits = 17, format = "g")), "tests/data/diversity/quadrat.csv")
print(out)
