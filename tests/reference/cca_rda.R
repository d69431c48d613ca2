# Reference values for canonical correspondence analysis and redundancy
# analysis, from vegan. Run from the repository root:
#   Rscript tests/reference/cca_rda.R
# Writes tests/data/multivariate/vare_chem.csv (the data),
# cca_vare_r.csv, cca_mystery_r.csv, rda_vare_r.csv and
# cca_random60.csv.
suppressMessages(library(vegan))
data(varespec); data(varechem)
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
header <- function(file, call) {
  writeLines(c(paste("# source:", ver), paste("# call:", call)), file)
}
wtab <- function(df, file, call) {
  header(file, call)
  suppressWarnings(write.table(df, file, append = TRUE, sep = ",", row.names = FALSE,
                               quote = FALSE, col.names = TRUE))
}
fmt <- function(x) formatC(x, digits = 17, format = "g")

# The data: N, P, K, Ca, then the 44 species, sites in varespec's order.
dat <- cbind(varechem[, c("N", "P", "K", "Ca")], varespec)
f <- paste0(out, "vare_chem.csv")
header(f, "cbind(varechem[, c('N','P','K','Ca')], varespec); first column the site name")
write.table(cbind(site = rownames(dat), dat), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE)

# Long tables: what (1 eigenvalue, 2 total inertia, 3 species scaling 1,
# 4 species scaling 2, 5 sites scaling 1, 6 sites scaling 2, 7 Cor, 8 mystery
# sites scaling 1, 9 mystery sites scaling 2), i, k, value.
long <- function(what, m) {
  m <- as.matrix(m)
  data.frame(what = what, i = rep(seq_len(nrow(m)), ncol(m)), k = rep(seq_len(ncol(m)), each = nrow(m)),
             value = fmt(as.vector(m)))
}
ccatab <- function(v, X) {
  ev <- v$CCA$eig
  rbind(long(1, cbind(ev)), long(2, cbind(v$tot.chi)),
        long(3, scores(v, display = "species", scaling = 1, choices = 1:4)),
        long(4, scores(v, display = "species", scaling = 2, choices = 1:4)),
        long(5, scores(v, display = "sites", scaling = 1, choices = 1:4)),
        long(6, scores(v, display = "sites", scaling = 2, choices = 1:4)),
        long(7, cor(X, scores(v, display = "wa", scaling = 0, choices = 1:4))))
}
v <- cca(varespec ~ N + P + K + Ca, varechem)
wtab(ccatab(v, varechem[, c("N", "P", "K", "Ca")]), paste0(out, "cca_vare_r.csv"),
     "cca(varespec ~ N + P + K + Ca, varechem); scores(v, scaling = 1|2); cor(X, scores(v, 'wa', scaling = 0))")

# Mystery rows 5, 12 and 20: the analysis of the other 21 sites, and the
# passive projection of the three written out by hand from the eigenvectors.
myst <- c(5, 12, 20)
A <- as.matrix(varespec[-myst, ]); B <- as.matrix(varespec[myst, ])
vm <- cca(A ~ N + P + K + Ca, varechem[-myst, ])
fpp <- sum(A); fj <- colSums(A)
U <- vm$CCA$v * sqrt(fj / fpp)            # unit eigenvectors
lam <- vm$CCA$eig
fjm <- fj + colSums(B); fppm <- fpp + sum(B); fim <- rowSums(B)
Qm <- (B * fppm - outer(fim, fjm)) / (fppm * sqrt(outer(fim, fjm)))
Vm <- sweep((Qm %*% U) / sqrt(fim / fppm), 2, sqrt(lam), "/")
mt <- rbind(ccatab(vm, varechem[-myst, c("N", "P", "K", "Ca")]),
            long(8, sweep(Vm, 2, sqrt(lam), "*")[, 1:4]), long(9, Vm[, 1:4]))
wtab(mt, paste0(out, "cca_mystery_r.csv"),
     "cca(varespec[-c(5,12,20),] ~ N + P + K + Ca); mystery rows 5, 12, 20 projected by hand (Qb of the three with totals including them, times U, over sqrt(w) sqrt(lambda))")

# RDA of varespec on N, P and K: what 1 canonical eigenvalue, 2 residual
# eigenvalue, 3 R2, 4 R2adj, 5 F, 6 permutation p, 7 response scores
# (scaling 1, const 1), 8 site scores (scaling 1, const 1), 9 explanatory
# correlations with the lc scores.
r <- rda(varespec ~ N + P + K, varechem)
set.seed(1)
a <- anova.cca(r, permutations = 999)
rt <- rbind(long(1, cbind(r$CCA$eig)), long(2, cbind(r$CA$eig)),
            long(3, cbind(RsquareAdj(r)$r.squared)), long(4, cbind(RsquareAdj(r)$adj.r.squared)),
            long(5, cbind(a$F[1])), long(6, cbind(a$`Pr(>F)`[1])),
            long(7, scores(r, display = "species", scaling = 1, const = 1, choices = 1:3)),
            long(8, scores(r, display = "sites", scaling = 1, const = 1, choices = 1:3)),
            long(9, cor(varechem[, c("N", "P", "K")], scores(r, display = "lc", scaling = 0, choices = 1:3))))
wtab(rt, paste0(out, "rda_vare_r.csv"),
     "rda(varespec ~ N + P + K, varechem); RsquareAdj; anova.cca(r, permutations = 999) after set.seed(1); scores(r, scaling = 1, const = 1)")

# A 60 x 200 table with 5 environmental variables, for the agreement of the
# two eigenvalue paths, with vegan's eigenvalues.
set.seed(46)
n <- 60; p <- 200; m <- 5
E <- matrix(round(rnorm(n * m, 10, 3), 3), n, m)
lam <- exp(outer(E[, 1] / 10, rnorm(p)) + outer(E[, 2] / 10, rnorm(p)))
Y <- matrix(rpois(n * p, lam), n, p)
Y[, colSums(Y) == 0] <- 1
Y[rowSums(Y) == 0, 1] <- 1
colnames(E) <- paste0("E", 1:m); colnames(Y) <- paste0("S", 1:p)
vr <- cca(Y ~ ., as.data.frame(E))
f <- paste0(out, "cca_random60.csv")
header(f, paste("set.seed(46); 60 x 5 environmental and 60 x 200 Poisson counts; cca(Y ~ ., E)$CCA$eig:",
                paste(fmt(vr$CCA$eig), collapse = " ")))
write.table(cbind(E, Y), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE)
