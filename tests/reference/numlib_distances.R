# Reference values for the distance and similarity indices and the mixed-type distance.
# Run by hand from the repository root: Rscript tests/reference/numlib_distances.R
# Needs the Debian packages r-cran-vegan, r-cran-cluster, r-cran-ape and r-cran-geosphere.
# Writes the input data sets and the reference matrices (lower triangle with the
# diagonal, one row per pair i >= j) to tests/data/numlib/distances_*.csv.

suppressMessages({
  library(vegan)
  library(cluster)
  library(ape)
  library(geosphere)
})

out <- "tests/data/numlib"
ver <- paste0(R.version.string, "; vegan ", packageVersion("vegan"), "; cluster ", packageVersion("cluster"),
              "; ape ", packageVersion("ape"), "; geosphere ", packageVersion("geosphere"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

write_data <- function(file, call, x) {
  df <- as.data.frame(unname(as.matrix(x)))
  names(df) <- paste0("c", seq_len(ncol(df)))
  write_table(file, call, df)
}

# Pairs i >= j of the named n x n matrices.
lower_pairs <- function(mats) {
  mats <- lapply(mats, as.matrix)
  n <- nrow(mats[[1]])
  idx <- which(lower.tri(matrix(0, n, n), diag = TRUE), arr.ind = TRUE)
  df <- data.frame(i = idx[, 1], j = idx[, 2])
  for (nm in names(mats)) df[[nm]] <- mats[[nm]][idx]
  df
}

# --- airquality[, 1:4]: gaps in Ozone and Solar.R ---------------------------
aq <- as.matrix(airquality[, 1:4])
write_data("distances_data_airquality.csv", "airquality[, 1:4] (NA = missing)", aq)
aq_cor <- suppressWarnings(cor(t(aq), use = "pairwise.complete.obs"))
write_table("distances_airquality_r.csv",
  paste("x = airquality[, 1:4]; as.matrix(dist(x, 'euclidean')), as.matrix(dist(x, 'manhattan')),",
        "as.matrix(daisy(x, metric = 'gower')), 1 - cor(t(x), use = 'pairwise.complete.obs') (NA: undefined)"),
  lower_pairs(list(euclidean = dist(aq, "euclidean"), manhattan = dist(aq, "manhattan"),
                   gower = daisy(aq, metric = "gower"), correlation = 1 - aq_cor)))

# --- iris[, 1:4] -------------------------------------------------------------
ir <- as.matrix(iris[, 1:4])
setosa <- as.numeric(iris$Species == "setosa")
write_data("distances_data_iris.csv", "iris[, 1:4] and a fifth column as.numeric(Species == 'setosa')",
           cbind(ir, setosa))
m <- ncol(ir)
cp <- crossprod(t(ir))
cosine <- 1 - cp / sqrt(outer(diag(cp), diag(cp)))
S <- cov(ir)
mahal <- t(sapply(seq_len(nrow(ir)), function(i) sqrt(mahalanobis(ir, ir[i, ], S) / m)))
# Mixed: four columns typed "-" measured with Gower, one "Binary" column with
# Jaccard, weighted by their column counts. Jaccard of one binary column: 0 when
# both present, 1 otherwise (both absent counts as 1).
jac1 <- 1 - outer(setosa, setosa, function(a, b) as.numeric(a > 0 & b > 0))
mixed <- (4 * as.matrix(daisy(ir, metric = "gower")) + 1 * jac1) / 5
write_table("distances_iris_r.csv",
  paste("x = iris[, 1:4]; as.matrix(dist(x)), as.matrix(dist(x, 'manhattan')), 1 - x x' / sqrt(diag diag') (crossprod),",
        "1 - cor(t(x), method = 'spearman'), sqrt(mahalanobis(x, x[i, ], cov(x)) / 4),",
        "mixed = (4 * daisy(x, metric = 'gower') + 1 * Jaccard(Species == 'setosa', both absent = 1)) / 5"),
  lower_pairs(list(euclidean = dist(ir), manhattan = dist(ir, "manhattan"), cosine = cosine,
                   rho = 1 - cor(t(ir), method = "spearman"), mahalanobis = mahal, mixed = mixed)))

# --- dune --------------------------------------------------------------------
data(dune)
du <- as.matrix(dune)
write_data("distances_data_dune.csv", "vegan dune (20 x 30 cover classes)", du)

# Horn's overlap index on counts, all sums over the pair's columns.
horn_index <- function(x) {
  n <- nrow(x)
  d <- matrix(0, n, n)
  xlogx <- function(v) sum(v[v > 0] * log(v[v > 0]))
  for (i in seq_len(n)) for (j in seq_len(n)) {
    a <- x[i, ]; b <- x[j, ]
    na <- sum(trunc(a[a > 0])); nb <- sum(trunc(b[b > 0]))
    D <- if (na >= 1 && nb >= 1) (na + nb) * log(na + nb) - na * log(na) - nb * log(nb) else 0
    d[i, j] <- if (na >= 1 && nb >= 1 && D > 0) 1 - (xlogx(a + b) - xlogx(a) - xlogx(b)) / D else 1
  }
  d
}

# Raup-Crick statistic from vegan's r1 null model (rows keep their numbers of
# presences, species drawn by their frequencies): 1 - (share of simulated
# overlaps below the observed + half the share equal to it).
set.seed(20240501)
pa <- (du > 0) * 1
nsim <- 9999
sims <- simulate(nullmodel(pa, "r1"), nsim)
obs <- pa %*% t(pa)
below <- matrix(0, nrow(pa), nrow(pa))
equal <- below
for (k in seq_len(nsim)) {
  s <- sims[, , k]
  ov <- s %*% t(s)
  below <- below + (ov < obs)
  equal <- equal + (ov == obs)
}
raup <- 1 - (below + 0.5 * equal) / nsim
diag(raup) <- 0

dd <- function(method) as.matrix(vegdist(du, method))
db <- function(method) as.matrix(vegdist(du, method, binary = TRUE))
dz <- function(f) as.matrix(designdist(du, f, terms = "binary"))
write_table("distances_dune_r.csv",
  paste("x = dune; vegdist(x, 'bray' / 'chord' / 'horn'), vegdist(x, 'jaccard' / 'bray' / 'kulczynski', binary = TRUE)",
        "(Jaccard, Dice, Kulczynski), designdist(x, '1-J/sqrt(A*B)' / '1-J/pmin(A,B)', terms = 'binary') (Ochiai,",
        "Simpson), Horn's index by its formula, Raup-Crick statistic from simulate(nullmodel(x > 0, 'r1'), 9999)",
        "after set.seed(20240501)"),
  lower_pairs(list(braycurtis = dd("bray"), chord = dd("chord"), morisita = dd("horn"),
                   jaccard = db("jaccard"), dice = db("bray"), kulczynski = db("kulczynski"),
                   ochiai = dz("1-J/sqrt(A*B)"), simpson = dz("1-J/pmin(A,B)"),
                   horn = horn_index(du), raupcrick = raup)))

# --- BCI -----------------------------------------------------------------------
data(BCI)
bci <- as.matrix(BCI)
write_data("distances_data_bci.csv", "vegan BCI (50 x 225 counts)", bci)
write_table("distances_bci_r.csv", "x = BCI; Horn's index by its formula",
  lower_pairs(list(horn = horn_index(bci))))

# --- woodmouse -----------------------------------------------------------------
data(woodmouse)
wm <- as.character(woodmouse)
codes <- matrix(match(wm, c("a", "t", "c", "g")), nrow(wm))
write_data("distances_data_woodmouse.csv",
  "ape woodmouse (15 x 965) coded a, t, c, g = 1, 2, 3, 4, every other character NA", codes)

# Tajima-Nei (Tajima and Nei 1984, h = sum over pairs of bases x_ij^2 / (2 g_i g_j))
# and Tamura (with the pair's own G + C content) by their formulas, over the sites
# where both sequences have a known base.
seq_pair_stats <- function(a, b) {
  ok <- !is.na(a) & !is.na(b)
  list(a = a[ok], b = b[ok], k = sum(ok))
}
is_transition <- function(a, b) (a == 1 & b == 4) | (a == 4 & b == 1) | (a == 2 & b == 3) | (a == 3 & b == 2)
tajima_nei <- function(x) {
  n <- nrow(x); d <- matrix(0, n, n)
  for (i in seq_len(n)) for (j in seq_len(n)) if (i != j) {
    s <- seq_pair_stats(x[i, ], x[j, ])
    g <- sapply(1:4, function(t) (sum(s$a == t) + sum(s$b == t)) / (2 * s$k))
    P <- sum(s$a != s$b) / s$k
    h <- 0
    for (t in 1:3) for (u in (t + 1):4) {
      X <- sum(pmin(s$a, s$b) == t & pmax(s$a, s$b) == u) / s$k
      h <- h + X^2 / (2 * g[t] * g[u])
    }
    if (h == 0) h <- 1e-10
    bb <- 0.5 * (1 - sum(g^2) + P^2 / h)
    d[i, j] <- -bb * log(1 - P / bb)
  }
  d
}
tamura <- function(x) {
  n <- nrow(x); d <- matrix(0, n, n)
  for (i in seq_len(n)) for (j in seq_len(n)) if (i != j) {
    s <- seq_pair_stats(x[i, ], x[j, ])
    theta <- (sum(s$a >= 3) + sum(s$b >= 3)) / (2 * s$k)
    C <- 2 * theta * (1 - theta)
    P <- sum(s$a != s$b & is_transition(s$a, s$b)) / s$k
    Q <- sum(s$a != s$b & !is_transition(s$a, s$b)) / s$k
    d[i, j] <- -C * log(1 - P / C - Q) - 0.5 * (1 - C) * log(1 - 2 * Q)
  }
  d
}
dna <- function(model) as.matrix(dist.dna(woodmouse, model, pairwise.deletion = TRUE))
write_table("distances_woodmouse_r.csv",
  paste("x = woodmouse; dist.dna(x, 'raw' / 'JC69' / 'K80', pairwise.deletion = TRUE);",
        "Tajima-Nei and Tamura (pair's own GC content) by their formulas"),
  lower_pairs(list(hamming = dna("raw"), jukescantor = dna("JC69"), kimura = dna("K80"),
                   tajimanei = tajima_nei(codes), tamura = tamura(codes))))

# --- a simulated alignment with unequal base frequencies ------------------------
# 12 sequences of 600 sites: a root drawn with frequencies a, t, c, g = 0.4, 0.3,
# 0.2, 0.1, each sequence a copy with 3% to 25% of its sites redrawn, and 2% of
# the cells missing.
set.seed(19840101)
sim_root <- sample(1:4, 600, replace = TRUE, prob = c(0.4, 0.3, 0.2, 0.1))
sim <- t(sapply(seq(0.03, 0.25, length.out = 12), function(rate) {
  s <- sim_root
  hit <- runif(600) < rate
  s[hit] <- sample(1:4, sum(hit), replace = TRUE, prob = c(0.4, 0.3, 0.2, 0.1))
  s[runif(600) < 0.02] <- NA
  s
}))
write_data("distances_data_simulated_dna.csv",
  "set.seed(19840101); 12 x 600 codes 1..4 drawn as in tests/reference/numlib_distances.R, NA = missing", sim)
write_table("distances_simulated_dna_r.csv", "Tajima-Nei by its formula on the simulated alignment",
  lower_pairs(list(tajimanei = tajima_nei(sim))))

# --- quakes: geodesic distances ------------------------------------------------
qk <- as.matrix(quakes[1:30, c("lat", "long")])
write_data("distances_data_quakes.csv", "quakes[1:30, c('lat', 'long')]", qk)
n <- nrow(qk)
geo <- matrix(0, n, n)
for (i in seq_len(n)) for (j in seq_len(n))
  geo[i, j] <- distVincentyEllipsoid(qk[i, c(2, 1)], qk[j, c(2, 1)],
                                     a = 6378137, b = 6356752.3142, f = 1 / 298.257223563)
write_table("distances_quakes_r.csv",
  "x = quakes[1:30, c('lat', 'long')]; distVincentyEllipsoid(c(long_i, lat_i), c(long_j, lat_j), a = 6378137, b = 6356752.3142, f = 1/298.257223563) in metres",
  lower_pairs(list(geodist = geo)))
